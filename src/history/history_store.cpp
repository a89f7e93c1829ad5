#include "history_store.h"

#include "history_connection.h"
#include "history_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QVariant>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

using Problem = HistoryError::Problem;

// Records go in by one INSERT of many rows: a month read is one statement.
constexpr qsizetype RecordsPerInsert = 32;
constexpr int RecordColumns = 22;

// The lock that keeps two programs from making the tables at once.
constexpr qint64 SchemaLockKey = 0x716c6d2d68697374; // "qlm-hist"

QVariant Null(QMetaType type)
{
    return QVariant(type);
}

// Qt binds a null QString as NULL: a text that is there, even empty, must
// not be one.
QString Present(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

template <typename T>
QVariant Optional(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : Null(QMetaType::fromType<T>());
}

QVariant Optional(const std::optional<QString>& value)
{
    return value ? QVariant(Present(*value)) : Null(QMetaType::fromType<QString>());
}

// Texts the program may not have: empty is NULL.
QVariant Text(const QString& text)
{
    return text.isEmpty() ? Null(QMetaType::fromType<QString>()) : QVariant(text);
}

template <typename T>
std::optional<T> OptionalOf(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    return value.value<T>();
}

QString LinkName(KeptLink link)
{
    switch (link) {
    case KeptLink::Direct: return QStringLiteral("direct");
    case KeptLink::Gprs: return QStringLiteral("gprs");
    case KeptLink::Modem: return QStringLiteral("modem");
    }
    return {};
}

KeptLink LinkOf(const QString& name)
{
    if (name == QLatin1String("gprs"))
        return KeptLink::Gprs;
    if (name == QLatin1String("modem"))
        return KeptLink::Modem;
    return KeptLink::Direct;
}

QString EndingName(ReadEnding ending)
{
    switch (ending) {
    case ReadEnding::Whole: return QStringLiteral("whole");
    case ReadEnding::Stopped: return QStringLiteral("stopped");
    case ReadEnding::Failed: return QStringLiteral("failed");
    case ReadEnding::LineLost: return QStringLiteral("line-lost");
    case ReadEnding::CutByPresent: return QStringLiteral("present");
    }
    return {};
}

ReadEnding EndingOf(const QString& name)
{
    if (name == QLatin1String("stopped"))
        return ReadEnding::Stopped;
    if (name == QLatin1String("failed"))
        return ReadEnding::Failed;
    if (name == QLatin1String("line-lost"))
        return ReadEnding::LineLost;
    if (name == QLatin1String("present"))
        return ReadEnding::CutByPresent;
    return ReadEnding::Whole;
}

QString DateText(QDate date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QDate DateOf(const QVariant& text)
{
    return QDate::fromString(text.toString(), QStringLiteral("yyyy-MM-dd"));
}

QDateTime TimeOf(const QVariant& ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms.toLongLong(), Qt::UTC);
}

QString ProgramVersion()
{
    return QStringLiteral(QLM_PROGRAM_VERSION);
}

QString Placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString ReasonOf(const QSqlError& error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText().trimmed();
}

// Makes `path`'s bytes and its name in the folder durable.
bool SyncFileAndFolder(const QString& path)
{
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

} // namespace

HistoryStore::HistoryStore(const HistoryLocation& location) : HistoryStore(location, Options{})
{
}

HistoryStore::HistoryStore(const HistoryLocation& location, Options options)
    : location_(location), options_(options),
      dialect_(location.kind == HistoryLocation::Kind::SQLite ? SqlDialect::SQLite : SqlDialect::PostgreSQL),
      connectionName_(UniqueHistoryConnectionName())
{
    try {
        Open();
    } catch (...) {
        prepared_.clear();
        if (db_.isValid())
            db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
        throw;
    }
}

HistoryStore::~HistoryStore()
{
    prepared_.clear();
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
}

void HistoryStore::Fail(const QString& reason, const QString& code, const QString& message)
{
    const bool reading = message == ReadFailure();
    Problem problem = Problem::WriteFailed;
    QString text = message;
    const QString name = dialect_ == SqlDialect::SQLite
                             ? QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(location_.file))
                             : location_.uri;
    if (dialect_ == SqlDialect::SQLite) {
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
    } else if (code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P")) || !db_.isOpen()) {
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
    db_ = OpenHistoryDatabase(location_, connectionName_, options_.busyTimeoutMs);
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
    if (found && found->minor >= ProgramSchema.minor) {
        version_ = *found;
        return;
    }
    CreateOrUpgrade();
}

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
        return std::nullopt;
    }
    if (!query.exec(QStringLiteral("SELECT major, minor FROM qlm_schema")))
        Fail(query, failure);
    if (!query.next())
        throw HistoryError(Problem::Corrupt, QStringLiteral("Журнал чтений повреждён: %1").arg(location_.Name()),
                           QStringLiteral("нет версии схемы"));
    return SchemaVersion{query.value(0).toInt(), query.value(1).toInt()};
}

void HistoryStore::Begin()
{
    QSqlQuery query(db_);
    if (!query.exec(BeginWriteStatement(dialect_)))
        Fail(query, QStringLiteral("Журнал чтений не записывается: %1").arg(location_.Name()));
}

void HistoryStore::Commit()
{
    QSqlQuery query(db_);
    if (!query.exec(QStringLiteral("COMMIT"))) {
        const QString reason = ReasonOf(query.lastError());
        const QString code = query.lastError().nativeErrorCode();
        Rollback();
        Fail(reason, code, QStringLiteral("Журнал чтений не записывается: %1").arg(location_.Name()));
    }
}

void HistoryStore::Rollback()
{
    QSqlQuery query(db_);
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
        version_ = found && found->minor > ProgramSchema.minor ? *found : ProgramSchema;
    } catch (...) {
        Rollback();
        throw;
    }
    Commit();
}

std::int64_t HistoryStore::Keep(const KeptRead& read)
{
    return KeepAll({read}).first();
}

QList<std::int64_t> HistoryStore::KeepAll(const QList<KeptRead>& reads)
{
    QList<std::int64_t> ids;
    Begin();
    try {
        for (const KeptRead& read : reads)
            ids.append(KeepOne(read));
    } catch (...) {
        Rollback();
        throw;
    }
    Commit();
    return ids;
}

std::int64_t HistoryStore::MeterIdFor(const KeptMeter& meter)
{
    const QString failure = QStringLiteral("Чтение не записано в журнал чтений: %1").arg(location_.Name());
    const QString key = MeterIdentity(meter);
    QSqlQuery& insert = Prepared(QStringLiteral("meter-insert"),
                                 QStringLiteral("INSERT INTO qlm_meter (meter_key, link_kind) VALUES (?, ?) "
                                                "ON CONFLICT (meter_key) DO NOTHING"));
    insert.addBindValue(key);
    insert.addBindValue(LinkName(meter.link));
    if (!insert.exec())
        Fail(insert, failure);
    QSqlQuery& find = Prepared(QStringLiteral("meter-find"), QStringLiteral("SELECT id FROM qlm_meter WHERE meter_key = ?"));
    find.addBindValue(key);
    if (!find.exec() || !find.next())
        Fail(find, failure);
    const std::int64_t id = find.value(0).toLongLong();
    find.finish();
    // What the meter said of itself last; a diameter it did not give keeps the one it gave before.
    QSqlQuery& update = Prepared(QStringLiteral("meter-update"),
                                 QStringLiteral("UPDATE qlm_meter SET serial = ?, port = ?, address = ?, link_kind = ?, "
                                                "phone = ?, diameter = COALESCE(?, diameter) WHERE id = ?"));
    update.addBindValue(Text(meter.serial.trimmed()));
    update.addBindValue(Text(meter.port));
    update.addBindValue(meter.address);
    update.addBindValue(LinkName(meter.link));
    update.addBindValue(Text(meter.phoneNumber));
    update.addBindValue(Text(meter.diameter));
    update.addBindValue(qint64(id));
    if (!update.exec())
        Fail(update, failure);
    return id;
}

std::int64_t HistoryStore::KeepOne(const KeptRead& read)
{
    const QString failure = QStringLiteral("Чтение не записано в журнал чтений: %1").arg(location_.Name());
    const std::int64_t meterId = MeterIdFor(read.meter);

    std::optional<HourPoint> first;
    std::optional<HourPoint> last;
    for (const KeptRecord& record : read.records) {
        first = first ? std::min(*first, record.Point()) : record.Point();
        last = last ? std::max(*last, record.Point()) : record.Point();
    }
    QSqlQuery& insert = Prepared(
        QStringLiteral("read-insert"),
        QStringLiteral("INSERT INTO qlm_read (meter_id, day_mode, start_date, start_hour, records_asked, reverse_flow, "
                       "read_at, ending, message, from_text, to_text, total0, total1, total2, total3, total4, total5, "
                       "program_version, first_point, last_point, marked_wrong) VALUES %1 RETURNING id")
            .arg(Placeholders(21)));
    insert.addBindValue(qint64(meterId));
    insert.addBindValue(read.dayMode ? 1 : 0);
    insert.addBindValue(DateText(read.startDate));
    insert.addBindValue(read.startHour);
    insert.addBindValue(read.recordsAsked);
    insert.addBindValue(read.reverse ? 1 : 0);
    insert.addBindValue(qint64(read.readAt.toMSecsSinceEpoch()));
    insert.addBindValue(EndingName(read.ending));
    insert.addBindValue(Text(read.message));
    insert.addBindValue(Text(read.fromText));
    insert.addBindValue(Text(read.toText));
    for (const QString& total : read.totals)
        insert.addBindValue(Present(total));
    insert.addBindValue(ProgramVersion());
    insert.addBindValue(first ? QVariant(qint64(*first)) : Null(QMetaType::fromType<qint64>()));
    insert.addBindValue(last ? QVariant(qint64(*last)) : Null(QMetaType::fromType<qint64>()));
    insert.addBindValue(read.markedWrong ? 1 : 0);
    if (!insert.exec() || !insert.next())
        Fail(insert, failure);
    const std::int64_t readId = insert.value(0).toLongLong();
    insert.finish();

    for (qsizetype from = 0; from < read.records.size(); from += RecordsPerInsert)
        InsertRecords(readId, read.records, from, std::min(RecordsPerInsert, read.records.size() - from));
    return readId;
}

void HistoryStore::InsertRecords(std::int64_t readId, const QList<KeptRecord>& records, qsizetype first, qsizetype count)
{
    QStringList rows;
    for (qsizetype i = 0; i < count; ++i)
        rows.append(Placeholders(RecordColumns));
    QSqlQuery& insert = Prepared(
        QStringLiteral("records-%1").arg(count),
        QStringLiteral("INSERT INTO qlm_record (read_id, record_no, record_date, record_hour, hour_index, hour_point, "
                       "positioned, volume_answered, time_answered, volume_field, volume, time_field, hours_text, "
                       "minutes_text, operating_minutes, label, cell0, cell1, cell2, cell3, cell4, cell5) VALUES ")
            + rows.join(QLatin1Char(',')));
    for (qsizetype i = first; i < first + count; ++i) {
        const KeptRecord& record = records[i];
        insert.addBindValue(qint64(readId));
        insert.addBindValue(int(i));
        insert.addBindValue(DateText(record.date));
        insert.addBindValue(record.hour);
        insert.addBindValue(record.hourIndex);
        insert.addBindValue(qint64(record.Point()));
        insert.addBindValue(record.positioned ? 1 : 0);
        insert.addBindValue(record.volumeAnswered ? 1 : 0);
        insert.addBindValue(record.timeAnswered ? 1 : 0);
        insert.addBindValue(Optional(record.volumeField));
        insert.addBindValue(Optional(record.volume));
        insert.addBindValue(Optional(record.timeField));
        insert.addBindValue(Optional(record.hoursText));
        insert.addBindValue(Optional(record.minutesText));
        insert.addBindValue(Optional(record.operatingMinutes));
        insert.addBindValue(Present(record.label));
        for (const QString& cell : record.cells)
            insert.addBindValue(Present(cell));
    }
    if (!insert.exec())
        Fail(insert, QStringLiteral("Чтение не записано в журнал чтений: %1").arg(location_.Name()));
}

void HistoryStore::MarkWrong(std::int64_t readId, bool wrong)
{
    QSqlQuery& update = Prepared(QStringLiteral("mark-wrong"), QStringLiteral("UPDATE qlm_read SET marked_wrong = ? WHERE id = ?"));
    update.addBindValue(wrong ? 1 : 0);
    update.addBindValue(qint64(readId));
    if (!update.exec())
        Fail(update, QStringLiteral("Отметка чтения не записана в журнал чтений: %1").arg(location_.Name()));
    if (update.numRowsAffected() != 1)
        throw HistoryError(Problem::WriteFailed, QStringLiteral("В журнале чтений нет чтения %1").arg(readId));
}

QList<HistoryMeter> HistoryStore::MetersWhere(const QString& key)
{
    // Every meter, or the one of `key`.
    QSqlQuery& query = Prepared(
        key.isNull() ? QStringLiteral("meters") : QStringLiteral("meter"),
        QStringLiteral("SELECT m.id, m.serial, m.port, m.address, m.link_kind, m.phone, m.diameter, "
                       "MAX(r.read_at), COUNT(r.id) FROM qlm_meter m LEFT JOIN qlm_read r ON r.meter_id = m.id %1"
                       "GROUP BY m.id, m.serial, m.port, m.address, m.link_kind, m.phone, m.diameter, m.meter_key "
                       "ORDER BY m.serial, m.meter_key")
            .arg(key.isNull() ? QString() : QStringLiteral("WHERE m.meter_key = ? ")));
    if (!key.isNull())
        query.addBindValue(key);
    if (!query.exec())
        Fail(query, ReadFailure());
    QList<HistoryMeter> meters;
    while (query.next()) {
        HistoryMeter meter;
        meter.id = query.value(0).toLongLong();
        meter.serial = query.value(1).toString();
        meter.port = query.value(2).toString();
        meter.address = query.value(3).toInt();
        meter.link = LinkOf(query.value(4).toString());
        meter.phoneNumber = query.value(5).toString();
        meter.diameter = query.value(6).toString();
        if (!query.value(7).isNull())
            meter.lastReadAt = TimeOf(query.value(7));
        meter.reads = query.value(8).toInt();
        meters.append(meter);
    }
    query.finish();
    return meters;
}

QList<HistoryMeter> HistoryStore::Meters()
{
    return MetersWhere(QString());
}

std::optional<HistoryMeter> HistoryStore::MeterBySerial(const QString& serial)
{
    KeptMeter key;
    key.serial = serial;
    const QList<HistoryMeter> meters = MetersWhere(MeterIdentity(key));
    return meters.isEmpty() ? std::nullopt : std::optional<HistoryMeter>(meters.first());
}

QList<HistoryReadSummary> HistoryStore::Reads(std::int64_t meterId)
{
    QSqlQuery& query = Prepared(
        QStringLiteral("reads"),
        QStringLiteral("SELECT r.id, r.day_mode, r.start_date, r.start_hour, r.reverse_flow, r.read_at, r.ending, "
                       "r.message, r.records_asked, r.marked_wrong, "
                       "(SELECT COUNT(*) FROM qlm_record c WHERE c.read_id = r.id), "
                       "(SELECT COUNT(*) FROM qlm_record c WHERE c.read_id = r.id AND c.positioned = 1 "
                       "AND c.volume_answered = 1 AND c.time_answered = 1) "
                       "FROM qlm_read r WHERE r.meter_id = ? ORDER BY r.read_at DESC, r.id DESC"));
    query.addBindValue(qint64(meterId));
    if (!query.exec())
        Fail(query, ReadFailure());
    QList<HistoryReadSummary> reads;
    while (query.next()) {
        HistoryReadSummary read;
        read.id = query.value(0).toLongLong();
        read.dayMode = query.value(1).toInt() != 0;
        read.startDate = DateOf(query.value(2));
        read.startHour = query.value(3).toInt();
        read.reverse = query.value(4).toInt() != 0;
        read.readAt = TimeOf(query.value(5));
        read.ending = EndingOf(query.value(6).toString());
        read.message = query.value(7).toString();
        read.recordsAsked = query.value(8).toInt();
        read.markedWrong = query.value(9).toInt() != 0;
        read.records = query.value(10).toInt();
        read.answered = query.value(11).toInt();
        reads.append(read);
    }
    query.finish();
    return reads;
}

QList<HourAnswer> HistoryStore::Answers(std::int64_t meterId, HourPoint from, HourPoint to, int direction)
{
    // direction: 0 forward, 1 reverse, -1 both.
    QSqlQuery& query = Prepared(
        QStringLiteral("answers"),
        QStringLiteral("SELECT c.hour_point, r.reverse_flow, r.id, r.read_at, c.record_no, c.volume, c.operating_minutes "
                       "FROM qlm_read r JOIN qlm_record c ON c.read_id = r.id "
                       "WHERE r.meter_id = ? AND r.marked_wrong = 0 AND r.last_point >= ? AND r.first_point <= ? "
                       "AND (? < 0 OR r.reverse_flow = ?) AND c.hour_point >= ? AND c.hour_point <= ? "
                       "AND (c.volume IS NOT NULL OR c.operating_minutes IS NOT NULL)"));
    query.addBindValue(qint64(meterId));
    query.addBindValue(qint64(from));
    query.addBindValue(qint64(to));
    query.addBindValue(direction);
    query.addBindValue(direction);
    query.addBindValue(qint64(from));
    query.addBindValue(qint64(to));
    if (!query.exec())
        Fail(query, ReadFailure());
    QList<HourAnswer> answers;
    while (query.next()) {
        HourAnswer answer;
        answer.point = query.value(0).toLongLong();
        answer.reverse = query.value(1).toInt() != 0;
        answer.readId = query.value(2).toLongLong();
        answer.readAtMs = query.value(3).toLongLong();
        answer.recordNo = query.value(4).toInt();
        answer.volume = OptionalOf<double>(query.value(5));
        answer.operatingMinutes = OptionalOf<int>(query.value(6));
        answers.append(answer);
    }
    query.finish();
    return answers;
}

HistoryHoursInRange HistoryStore::Hours(std::int64_t meterId, HourPoint from, HourPoint to)
{
    HistoryHoursInRange range;
    range.hours = HoursView(Answers(meterId, from, to, -1));
    QSqlQuery& previous = Prepared(
        QStringLiteral("hour-before"),
        QStringLiteral("SELECT MAX(c.hour_point) FROM qlm_read r JOIN qlm_record c ON c.read_id = r.id "
                       "WHERE r.meter_id = ? AND r.marked_wrong = 0 AND r.reverse_flow = ? AND r.first_point < ? "
                       "AND c.hour_point < ? AND (c.volume IS NOT NULL OR c.operating_minutes IS NOT NULL)"));
    for (int direction = 0; direction < 2; ++direction) {
        previous.addBindValue(qint64(meterId));
        previous.addBindValue(direction);
        previous.addBindValue(qint64(from));
        previous.addBindValue(qint64(from));
        if (!previous.exec() || !previous.next())
            Fail(previous, ReadFailure());
        const QVariant point = previous.value(0);
        previous.finish();
        if (point.isNull())
            continue;
        const QList<HistoryHour> hour = HoursView(Answers(meterId, point.toLongLong(), point.toLongLong(), direction));
        if (!hour.isEmpty())
            range.before[std::size_t(direction)] = hour.first();
    }
    return range;
}

KeptRead HistoryStore::LoadRead(std::int64_t readId)
{
    const QString failure = ReadFailure();
    QSqlQuery& query = Prepared(
        QStringLiteral("read-load"),
        QStringLiteral("SELECT r.day_mode, r.start_date, r.start_hour, r.records_asked, r.reverse_flow, r.read_at, "
                       "r.ending, r.message, r.from_text, r.to_text, r.total0, r.total1, r.total2, r.total3, r.total4, "
                       "r.total5, r.program_version, r.marked_wrong, m.serial, m.port, m.address, m.link_kind, m.phone, "
                       "m.diameter FROM qlm_read r JOIN qlm_meter m ON m.id = r.meter_id WHERE r.id = ?"));
    query.addBindValue(qint64(readId));
    if (!query.exec())
        Fail(query, failure);
    if (!query.next())
        throw HistoryError(Problem::ReadFailed, QStringLiteral("В журнале чтений нет чтения %1").arg(readId));
    KeptRead read;
    read.id = readId;
    read.dayMode = query.value(0).toInt() != 0;
    read.startDate = DateOf(query.value(1));
    read.startHour = query.value(2).toInt();
    read.recordsAsked = query.value(3).toInt();
    read.reverse = query.value(4).toInt() != 0;
    read.readAt = TimeOf(query.value(5));
    read.ending = EndingOf(query.value(6).toString());
    read.message = query.value(7).toString();
    read.fromText = query.value(8).toString();
    read.toText = query.value(9).toString();
    for (int i = 0; i < 6; ++i)
        read.totals[std::size_t(i)] = query.value(10 + i).toString();
    read.programVersion = query.value(16).toString();
    read.markedWrong = query.value(17).toInt() != 0;
    read.meter.serial = query.value(18).toString();
    read.meter.port = query.value(19).toString();
    read.meter.address = query.value(20).toInt();
    read.meter.link = LinkOf(query.value(21).toString());
    read.meter.phoneNumber = query.value(22).toString();
    read.meter.diameter = query.value(23).toString();
    query.finish();

    QSqlQuery& records = Prepared(
        QStringLiteral("records-load"),
        QStringLiteral("SELECT record_date, record_hour, hour_index, positioned, volume_answered, time_answered, "
                       "volume_field, volume, time_field, hours_text, minutes_text, operating_minutes, label, "
                       "cell0, cell1, cell2, cell3, cell4, cell5 FROM qlm_record WHERE read_id = ? ORDER BY record_no"));
    records.addBindValue(qint64(readId));
    if (!records.exec())
        Fail(records, failure);
    while (records.next()) {
        KeptRecord record;
        record.date = DateOf(records.value(0));
        record.hour = records.value(1).toInt();
        record.hourIndex = records.value(2).toInt();
        record.positioned = records.value(3).toInt() != 0;
        record.volumeAnswered = records.value(4).toInt() != 0;
        record.timeAnswered = records.value(5).toInt() != 0;
        record.volumeField = OptionalOf<QString>(records.value(6));
        record.volume = OptionalOf<double>(records.value(7));
        record.timeField = OptionalOf<QString>(records.value(8));
        record.hoursText = OptionalOf<QString>(records.value(9));
        record.minutesText = OptionalOf<QString>(records.value(10));
        record.operatingMinutes = OptionalOf<int>(records.value(11));
        record.label = records.value(12).toString();
        for (int i = 0; i < 6; ++i)
            record.cells[std::size_t(i)] = records.value(13 + i).toString();
        read.records.append(record);
    }
    records.finish();
    return read;
}

void HistoryStore::CopyTo(const QString& path)
{
    const QString failure = QStringLiteral("Копия журнала чтений не сохранена: \"%1\"").arg(QDir::toNativeSeparators(path));
    if (dialect_ != SqlDialect::SQLite)
        throw HistoryError(Problem::BadLocation, failure,
                           QStringLiteral("журнал на сервере PostgreSQL копирует его администратор (pg_dump)"));
    // VACUUM INTO writes only into a new or empty file: an empty temporary
    // file beside the target, renamed over it once it is whole and on disk.
    QTemporaryFile temporary(QFileInfo(path).absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(QFileInfo(path).fileName())));
    if (!temporary.open())
        throw HistoryError(Problem::WriteFailed, failure, temporary.errorString());
    temporary.close();
    QSqlQuery query(db_);
    query.prepare(QStringLiteral("VACUUM INTO ?"));
    query.addBindValue(temporary.fileName());
    if (!query.exec()) {
        const QSqlError error = query.lastError();
        throw HistoryError(Problem::WriteFailed, failure, ReasonOf(error));
    }
    if (!SyncFileAndFolder(temporary.fileName()))
        throw HistoryError(Problem::WriteFailed, failure, QString::fromLocal8Bit(std::strerror(errno)));
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        throw HistoryError(Problem::WriteFailed, failure, QString::fromLocal8Bit(std::strerror(errno)));
    temporary.setAutoRemove(false);
    SyncFileAndFolder(path);
}
