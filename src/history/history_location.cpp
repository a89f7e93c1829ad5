/*
 * Sorts a text by its shape into an SQLite path or a PostgreSQL address and fills a
 * HistoryLocation from it. A path is taken as it stands, while an address goes through libpq's
 * parser and its fields are copied one by one. What cannot be used leaves through Refuse as a
 * BadLocation HistoryError, which ParseDatabaseOption turns into a UsageError for the command
 * line. Nothing here opens the file or reaches the server, so a location that parses may still
 * fail later.
 */
#include "history_location.h"

#include "cli/read_command.h"
#include "history_error.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

#include <libpq-fe.h>

#include <memory>

namespace {

[[noreturn]] void Refuse(const QString& message, const QString& detail = {})
{
    throw HistoryError(HistoryError::Problem::BadLocation, message, detail);
}

} // namespace

HistoryLocation DefaultHistoryLocation()
{
    HistoryLocation location;
    location.file = QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
                        .filePath(QStringLiteral("history.sqlite"));
    return location;
}

HistoryLocation ParseHistoryLocation(const QString& value)
{
    HistoryLocation location;
    // libpq's keyword form ("host=db dbname=qlm user=qlm") names a server as
    // a URI does; taken for a file it would make folders of its keywords.
    static const QRegularExpression keyword(QStringLiteral("(^|\\s)[A-Za-z_]+\\s*="));
    // The keyword must stand at the start or after a blank: "a=b.sqlite" goes to libpq, but
    // "./a=b.sqlite" stays a file.
    const bool keywords = !value.contains(QLatin1String("://")) && keyword.match(value).hasMatch();
    const bool server = keywords || value.startsWith(QLatin1String("postgresql://"))
                        || value.startsWith(QLatin1String("postgres://"));
    if (!server) {
        if (value.isEmpty())
            Refuse(QStringLiteral("Не указан журнал чтений"));
        if (value.contains(QLatin1String("://")))
            Refuse(QStringLiteral("Адрес журнала чтений \"%1\" не понят: нужен адрес postgresql:// или путь к файлу")
                       .arg(value));
        location.file = value;
        return location;
    }

    location.kind = HistoryLocation::Kind::PostgreSQL;
    location.uri = value;
    char* error = nullptr;
    // The array is libpq's to free; the unique_ptr does so on the throwing paths below too.
    const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
        PQconninfoParse(value.toUtf8().constData(), &error), &PQconninfoFree);
    if (!options) {
        // The reason is copied before PQfreemem releases its text; a null one means that libpq had
        // no memory for it.
        const QString reason = error ? QString::fromUtf8(error).trimmed() : QStringLiteral("out of memory");
        PQfreemem(error);
        // libpq's reason does not repeat the URI: a mistyped password stays unshown.
        Refuse(QStringLiteral("Адрес сервера журнала чтений не разобран"), reason);
    }
    // The array ends at a null keyword. A keyword the address leaves out has a null value and is
    // skipped, so its field stays empty.
    for (const PQconninfoOption* option = options.get(); option->keyword; ++option) {
        if (!option->val)
            continue;
        const QString keyword = QString::fromUtf8(option->keyword);
        const QString text = QString::fromUtf8(option->val);
        if (keyword == QLatin1String("password"))
            Refuse(QStringLiteral("Адрес сервера журнала чтений содержит пароль: программа паролей не хранит. "
                                  "Уберите пароль из адреса и запишите его в ~/.pgpass"));
        // The driver joins its options with ";": a value holding one would be cut.
        if (text.contains(QLatin1Char(';')))
            Refuse(QStringLiteral("Адрес сервера журнала чтений: значение %1 содержит \";\"").arg(keyword));
        if (keyword == QLatin1String("host"))
            location.host = text;
        else if (keyword == QLatin1String("port"))
            location.port = text;
        else if (keyword == QLatin1String("dbname"))
            location.database = text;
        else if (keyword == QLatin1String("user"))
            location.user = text;
        else
            location.options.append({keyword, text});
    }
    return location;
}

HistoryLocation ParseDatabaseOption(const QString& value)
{
    try {
        return ParseHistoryLocation(value);
    } catch (const HistoryError& error) {
        // The lines of fullText are joined with ": " to keep the usage error on one line.
        throw UsageError(QStringLiteral("--database: ") + error.fullText().replace(QLatin1Char('\n'), QLatin1String(": ")));
    }
}
