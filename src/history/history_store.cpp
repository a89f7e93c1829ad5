/*
 * Opens a history, brings its tables to the program's schema, and copies an SQLite history to
 * another file. The constructor runs Open, which connects, probes the version and, only when the
 * tables are missing or older, goes on to CreateOrUpgrade inside a write transaction. Statements
 * share one connection, and Prepared keeps some of them for reuse, so these must be gone before
 * the connection closes. Database errors mostly pass through Fail, which turns the driver's code
 * into a HistoryError.
 */
#include "history_store.h"

#include "history_connection.h"
#include "history_error.h"
#include "history_values.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace history_values;

namespace {

using Problem = HistoryError::Problem;

// The lock that keeps two programs from making the tables at once.
constexpr qint64 SchemaLockKey = 0x716c6d2d68697374; // "qlm-hist"

// Makes `path`'s bytes and its name in the folder durable.
bool SyncFileAndFolder(const QString& path)
{
    // The descriptor is read-only, which is enough for fsync on Linux. A failure to open or sync
    // the folder is ignored: the result speaks only for the file's own bytes.
    const QByteArray name = QFile::encodeName(path);
    const int file = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    const bool synced = ::fsync(file) == 0;
    ::close(file);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return synced;
}

// A file's path with its folder's links resolved, whether the file exists or not.
QString ResolvedPath(const QString& path)
{
    // canonicalFilePath is empty for a path that does not exist, so the folder is resolved first
    // and the name added. With /home/u/link pointing to /data, a new /home/u/link/a.sqlite becomes
    // /data/a.sqlite. If the file exists and is itself a link, the last step follows that too.
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString inFolder = folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
    const QString whole = QFileInfo(inFolder).canonicalFilePath();
    return whole.isEmpty() ? inFolder : whole;
}

} // namespace

HistoryStore::HistoryStore(const HistoryLocation& location) : HistoryStore(location, Options{})
{
}

HistoryStore::HistoryStore(const HistoryLocation& location, Options options)
    : location_(location), options_(options),
      dialect_(location.kind == HistoryLocation::Kind::SQLite ? SqlDialect::SQLite : SqlDialect::PostgreSQL),
      connectionName_(UniqueHistoryConnectionName())
{
    // A constructor that throws gets no destructor call, so a failed Open has to undo here what
    // the destructor would.
    try {
        Open();
    } catch (...) {
        prepared_.clear();
        cancel_.reset();
        if (db_.isValid())
            db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
        throw;
    }
}

HistoryStore::~HistoryStore()
{
    // The order matters: the queries and the cancel handle depend on the connection and go first.
    // The db_ copy is then dropped, because Qt warns that a connection is still in use if
    // removeDatabase finds a copy of it alive.
    prepared_.clear();
    cancel_.reset();
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
}

void HistoryStore::Fail(const QString& reason, const QString& code, const QString& message)
{
    // The message itself tells a read from a write: only a text equal to ReadFailure() can end as
    // ReadFailed. A read that reports some other text is classed as WriteFailed unless its code
    // says more.
    const bool reading = message == ReadFailure();
    Problem problem = Problem::WriteFailed;
    QString text = message;
    const QString name = dialect_ == SqlDialect::SQLite
                             ? QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(location_.file))
                             : location_.uri;
    if (dialect_ == SqlDialect::SQLite) {
        // The low byte is SQLite's primary code and the higher bits refine it: 261
        // (SQLITE_BUSY_RECOVERY) & 0xff is 5, so it counts as busy. A code that is not a number
        // becomes 0 and keeps the caller's message.
        switch (code.toInt() & 0xff) {
        case 5:  // SQLITE_BUSY
        case 6:  // SQLITE_LOCKED
            problem = Problem::Busy;
            text = QStringLiteral("Журнал чтений занят другой программой: %1").arg(name);
            break;
        case 11: // SQLITE_CORRUPT
        case 26: // SQLITE_NOTADB
            problem = Problem::Corrupt;
            text = QStringLiteral("Журнал чтений повреждён: %1").arg(name);
            break;
        case 14: // SQLITE_CANTOPEN
            problem = Problem::Unavailable;
            text = QStringLiteral("Журнал чтений не открывается: %1").arg(name);
            break;
        default:
            break;
        }
    } else if (code == QLatin1String("55P03") || code == QLatin1String("57014")) {
        // Another session's lock outlasted the time-out, or a signal cancelled the wait.
        problem = Problem::Busy;
        text = QStringLiteral("Журнал чтений занят другой программой: %1").arg(name);
    } else if (code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P")) || !db_.isOpen()) {
        // Class 08 is a connection failure and 57P a server shutting down or not yet ready. A
        // closed connection counts as unavailable whatever its code.
        problem = Problem::Unavailable;
        text = QStringLiteral("Сервер журнала чтений недоступен: %1").arg(name);
    }
    if (problem == Problem::WriteFailed && reading)
        problem = Problem::ReadFailed;
    throw HistoryError(problem, text, reason);
}

QString HistoryStore::ReadFailure() const
{
    return QStringLiteral("Журнал чтений не читается: %1").arg(location_.Name());
}

void HistoryStore::Fail(const QSqlQuery& query, const QString& message)
{
    Fail(ReasonOf(query.lastError()), query.lastError().nativeErrorCode(), message);
}

// The cache looks at `key` alone: `sql` is used on the first call and ignored afterwards, so one
// key must always come with the same statement. A query that fails to prepare is not cached. The
// reference stays good when the hash grows, since the hash holds pointers. Callers share the one
// query, so a result must be read out before the same key is run again.
QSqlQuery& HistoryStore::Prepared(const QString& key, const QString& sql)
{
    auto found = prepared_.find(key);
    if (found == prepared_.end()) {
        auto query = std::make_shared<QSqlQuery>(db_);
        query->setForwardOnly(true);
        if (!query->prepare(sql))
            Fail(*query, ReadFailure());
        found = prepared_.insert(key, query);
    }
    return **found;
}

void HistoryStore::Open()
{
    db_ = OpenHistoryDatabase(location_, connectionName_, options_.timeoutMs);
    if (dialect_ == SqlDialect::PostgreSQL)
        if (void* connection = NativeConnection(db_))
            cancel_ = std::make_unique<HistoryCancelHandle>(connection);
    const std::optional<SchemaVersion> found = ProbeVersion();
    if (found && found->major != ProgramSchema.major)
        throw HistoryError(Problem::OtherMajor,
                           QStringLiteral("Журнал чтений %1 записан другой версией программы (схема %2.%3, эта "
                                          "программа работает со схемой %4.x): он оставлен без изменений")
                               .arg(location_.Name())
                               .arg(found->major)
                               .arg(found->minor)
                               .arg(ProgramSchema.major));
    if (dialect_ == SqlDialect::SQLite) {
        // WAL lets a reader go on while another program writes; FULL makes a
        // committed read survive a power cut.
        QSqlQuery pragma(db_);
        if (!pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !pragma.next()
            || pragma.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
            Fail(pragma, QStringLiteral("Журнал чтений не открывается: \"%1\"").arg(location_.file));
        if (!pragma.exec(QStringLiteral("PRAGMA synchronous=FULL")) || !pragma.exec(QStringLiteral("PRAGMA foreign_keys=ON")))
            Fail(pragma, QStringLiteral("Журнал чтений не открывается: \"%1\"").arg(location_.file));
    }
    // A newer minor of the same major is used as it is: a store at 1.2 opened by a program at 1.0
    // keeps 1.2 in version_ and is not changed.
    if (found && found->minor >= ProgramSchema.minor) {
        version_ = *found;
        return;
    }
    CreateOrUpgrade();
}

// No value means that the tables are still to be made. Open calls this outside a transaction, and
// CreateOrUpgrade calls it again under the write lock.
std::optional<SchemaVersion> HistoryStore::ProbeVersion()
{
    const QString failure = ReadFailure();
    QSqlQuery query(db_);
    const QString hasTable = dialect_ == SqlDialect::SQLite
                                 ? QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'qlm_schema'")
                                 : QStringLiteral("SELECT count(*) FROM information_schema.tables "
                                                  "WHERE table_schema = current_schema() AND table_name = 'qlm_schema'");
    if (!query.exec(hasTable) || !query.next())
        Fail(query, failure);
    if (query.value(0).toInt() == 0) {
        if (dialect_ == SqlDialect::SQLite) {
            // A file of something else is not ours to add tables to.
            if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !query.next())
                Fail(query, failure);
            if (query.value(0).toInt() > 0)
                throw HistoryError(Problem::NotAHistory,
                                   QStringLiteral("Файл \"%1\" не является журналом чтений").arg(location_.file));
        }
        // On PostgreSQL other tables in the schema are no obstacle: the history's tables are added
        // beside them.
        return std::nullopt;
    }
    if (!query.exec(QStringLiteral("SELECT major, minor FROM qlm_schema")))
        Fail(query, failure);
    // The table without its row gives no version to compare, so the store is refused instead of
    // being taken for a new one.
    if (!query.next())
        throw HistoryError(Problem::Corrupt, QStringLiteral("Журнал чтений повреждён: %1").arg(location_.Name()),
                           QStringLiteral("нет версии схемы"));
    return SchemaVersion{query.value(0).toInt(), query.value(1).toInt()};
}

void HistoryStore::Begin()
{
    // lock_timeout counts in milliseconds, and 0 would switch the limit off, so 1 is the shortest
    // wait. It stays set for the rest of the session.
    QSqlQuery query(db_);
    // The run is ending: no lock is waited for any more (SQLite's busy wait
    // sees the same at once).
    if (dialect_ == SqlDialect::PostgreSQL && HistoryWaitsCancelled())
        query.exec(QStringLiteral("SET lock_timeout = 1"));
    if (!query.exec(BeginWriteStatement(dialect_)))
        Fail(query, QStringLiteral("Журнал чтений не записывается: %1").arg(location_.Name()));
}

void HistoryStore::Commit()
{
    QSqlQuery query(db_);
    if (!query.exec(QStringLiteral("COMMIT"))) {
        const QString reason = ReasonOf(query.lastError());
        const QString code = query.lastError().nativeErrorCode();
        // SQLite can leave the transaction open after a busy COMMIT; without the rollback the next
        // BEGIN would fail.
        Rollback();
        Fail(reason, code, QStringLiteral("Журнал чтений не записывается: %1").arg(location_.Name()));
    }
}

void HistoryStore::Rollback()
{
    QSqlQuery query(db_);
    // The result is ignored: the error that led here is the one to report, and SQLite may already
    // have rolled back by itself.
    query.exec(QStringLiteral("ROLLBACK"));
}

void HistoryStore::CreateOrUpgrade()
{
    // The query outlives the rollback: a PostgreSQL statement freed inside
    // an aborted transaction only earns a warning.
    QSqlQuery query(db_);
    Begin();
    try {
        const QString failure = QStringLiteral("Журнал чтений не создаётся: %1").arg(location_.Name());
        if (dialect_ == SqlDialect::PostgreSQL) {
            // BEGIN alone does not keep two PostgreSQL sessions apart, so they queue on this lock.
            // The server releases it when the transaction ends, either way.
            query.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(?)"));
            query.addBindValue(SchemaLockKey);
            if (!query.exec())
                Fail(query, failure);
        }
        // Another program may have made or upgraded it since the probe.
        const std::optional<SchemaVersion> found = ProbeVersion();
        if (found && found->major != ProgramSchema.major)
            throw HistoryError(Problem::OtherMajor,
                               QStringLiteral("Журнал чтений %1 записан другой версией программы: он оставлен без изменений")
                                   .arg(location_.Name()));
        // Steps start after the minor found. With the program at minor 3, a store at minor 1 runs
        // steps 2 and 3, and an empty one runs 0 to 3.
        const int from = found ? found->minor + 1 : 0;
        for (int minor = from; minor <= ProgramSchema.minor; ++minor)
            for (const QString& statement : SchemaStep(dialect_, minor))
                if (!query.exec(statement))
                    Fail(query, failure);
        const QString version = found ? QStringLiteral("UPDATE qlm_schema SET major = ?, minor = ?")
                                      : QStringLiteral("INSERT INTO qlm_schema (major, minor) VALUES (?, ?)");
        if (!found || found->minor < ProgramSchema.minor) {
            query.prepare(version);
            query.addBindValue(ProgramSchema.major);
            query.addBindValue(ProgramSchema.minor);
            if (!query.exec())
                Fail(query, failure);
        }
        // Another program may have brought the store to a higher minor before this one got the
        // lock; that version is kept.
        version_ = found && found->minor > ProgramSchema.minor ? *found : ProgramSchema;
    } catch (...) {
        Rollback();
        throw;
    }
    // Commit stands outside the try block because it rolls back by itself when it fails.
    Commit();
}

// Only the final rename touches `path`, so a failure before it leaves an older copy there intact.
void HistoryStore::CopyTo(const QString& path)
{
    const QString failure = QStringLiteral("Копия журнала чтений не сохранена: \"%1\"").arg(QDir::toNativeSeparators(path));
    if (dialect_ != SqlDialect::SQLite)
        throw HistoryError(Problem::BadLocation, failure,
                           QStringLiteral("журнал на сервере PostgreSQL копирует его администратор (pg_dump)"));
    // A copy renamed over the history itself (or its write-ahead log) would
    // pull the file from under every program that has it open.
    const QString target = ResolvedPath(path);
    // Both sides are resolved, so a link or a relative path to the history is recognised too. For
    // /data/h.sqlite, the target /data/h.sqlite-wal is refused as well.
    const QString history = ResolvedPath(location_.file);
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        if (target == history + suffix)
            throw HistoryError(Problem::WriteFailed, failure, QStringLiteral("это сам журнал чтений или его служебный файл"));
    // VACUUM INTO writes only into a new or empty file: an empty temporary
    // file beside the target, renamed over it once it is whole and on disk.
    QTemporaryFile temporary(QFileInfo(path).absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(QFileInfo(path).fileName())));
    if (!temporary.open())
        throw HistoryError(Problem::WriteFailed, failure, temporary.errorString());
    // Closing leaves the empty file and its name in place for SQLite to open. Until
    // setAutoRemove(false), each throw below also deletes it.
    temporary.close();
    QSqlQuery query(db_);
    query.prepare(QStringLiteral("VACUUM INTO ?"));
    query.addBindValue(temporary.fileName());
    if (!query.exec()) {
        const QSqlError error = query.lastError();
        throw HistoryError(Problem::WriteFailed, failure, ReasonOf(error));
    }
    // The bytes must be on disk before the rename, or a power cut could leave the final name on an
    // incomplete file.
    if (!SyncFileAndFolder(temporary.fileName()))
        throw HistoryError(Problem::WriteFailed, failure, QString::fromLocal8Bit(std::strerror(errno)));
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        throw HistoryError(Problem::WriteFailed, failure, QString::fromLocal8Bit(std::strerror(errno)));
    temporary.setAutoRemove(false);
    // This second sync is for the new name in the folder. The copy is already in place, so its
    // result is not checked.
    SyncFileAndFolder(path);
}
