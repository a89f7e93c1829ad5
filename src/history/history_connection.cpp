#include "history_connection.h"

#include "history_error.h"
#include "history_wait.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <atomic>

namespace {

// A value of a libpq connection string: quoted, with its quotes and
// backslashes escaped.
QString ConninfoValue(const QString& value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QString ReasonOf(const QSqlError& error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText().trimmed();
}

// A connection that did not open leaves no name behind.
[[noreturn]] void FailOpen(QSqlDatabase& db, const QString& name, const QString& message)
{
    const QString reason = ReasonOf(db.lastError());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
    throw HistoryError(HistoryError::Problem::Unavailable, message, reason);
}

QSqlDatabase OpenSqlite(const HistoryLocation& location, const QString& name, int timeoutMs)
{
    const QString folder = QFileInfo(location.file).absolutePath();
    if (!QDir().mkpath(folder))
        throw HistoryError(HistoryError::Problem::Unavailable,
                           QStringLiteral("Журнал чтений не открывается: \"%1\"").arg(QDir::toNativeSeparators(location.file)),
                           QStringLiteral("папка \"%1\" не создаётся").arg(QDir::toNativeSeparators(folder)));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(location.file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(timeoutMs));
    if (!db.open())
        FailOpen(db, name, QStringLiteral("Журнал чтений не открывается: \"%1\"").arg(QDir::toNativeSeparators(location.file)));
    // The driver's busy wait cannot be ended by a signal; this one can.
    if (void* connection = NativeConnection(db))
        InstallHistoryBusyWait(connection, timeoutMs);
    return db;
}

QSqlDatabase OpenPostgres(const HistoryLocation& location, const QString& name, int timeoutMs)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    QStringList options;
    if (!location.host.isEmpty())
        db.setHostName(location.host);
    bool portIsNumber = false;
    const int port = location.port.toInt(&portIsNumber);
    if (portIsNumber)
        db.setPort(port);
    else if (!location.port.isEmpty()) // a list of ports, one per host
        options.append(QStringLiteral("port=") + ConninfoValue(location.port));
    if (!location.database.isEmpty())
        db.setDatabaseName(location.database);
    if (!location.user.isEmpty())
        db.setUserName(location.user);
    // No password is ever set: an empty one leaves it out of the connection
    // string, and libpq reads ~/.pgpass (or PGPASSFILE) and PGPASSWORD.
    bool haveTimeout = false;
    for (const auto& [keyword, value] : location.options) {
        options.append(keyword + QLatin1Char('=') + ConninfoValue(value));
        haveTimeout = haveTimeout || keyword == QLatin1String("connect_timeout");
    }
    // A server that is down must not hang a read's end (the window waits for it)
    // for more than a few seconds.
    if (!haveTimeout && qEnvironmentVariableIsEmpty("PGCONNECT_TIMEOUT"))
        options.append(QStringLiteral("connect_timeout=5"));
    db.setConnectOptions(options.join(QLatin1Char(';')));
    if (!db.open())
        FailOpen(db, name, QStringLiteral("Сервер журнала чтений недоступен: %1").arg(location.uri));
    // Another session's lock or a long transaction holds no statement longer.
    QSqlQuery limits(db);
    for (const char* setting : {"lock_timeout", "statement_timeout"}) {
        if (!limits.exec(QStringLiteral("SET %1 = %2").arg(QLatin1String(setting)).arg(timeoutMs))) {
            db.close();
            FailOpen(db, name, QStringLiteral("Сервер журнала чтений недоступен: %1").arg(location.uri));
        }
    }
    // The history's statements are short: compiling one (and loading the
    // compiler, at a session's first) would take longer than running it. A
    // server that knows no such setting has nothing to turn off.
    limits.exec(QStringLiteral("SET jit = off"));
    return db;
}

} // namespace

QString UniqueHistoryConnectionName()
{
    static std::atomic<int> next{0};
    return QStringLiteral("qlm-history-%1").arg(next.fetch_add(1));
}

QSqlDatabase OpenHistoryDatabase(const HistoryLocation& location, const QString& connectionName, int timeoutMs)
{
    return location.kind == HistoryLocation::Kind::SQLite ? OpenSqlite(location, connectionName, timeoutMs)
                                                          : OpenPostgres(location, connectionName, timeoutMs);
}

void* NativeConnection(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid())
        return nullptr;
    const QByteArray type = handle.typeName();
    if (type != "sqlite3*" && type != "PGconn*")
        return nullptr;
    return *static_cast<void* const*>(handle.constData());
}
