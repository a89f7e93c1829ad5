/*
 * Parses the arguments of the history command into a HistoryCommand and holds its help text.
 * ParseHistoryCommand walks the arguments once, passes each value to the parser for its option,
 * and checks how the options fit together only after the last one. Nothing is opened or read here,
 * and a mistake in the arguments leaves as a UsageError with a translated message.
 */
#include "cli/history_command.h"

#include "cli/cli_text.h"
#include "cli/read_command.h"
#include "cli/usage_error.h"

#include <QRegularExpression>

bool IsHistoryCommand(const QStringList& arguments)
{
    return !arguments.isEmpty() && arguments[0] == QLatin1String("history");
}

// A date without an hour means the whole day, so it stands for hour 0 as a start and hour 23 as an
// end. With an hour, endOfDay has no effect: "2014-10-14T05" is hour 5 either way.
HourPoint ParseHistoryHour(const QString& option, const QString& value, bool endOfDay)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:T(\\d{2}))?$"));
    const QRegularExpressionMatch match = form.match(value);
    if (!match.hasMatch())
        throw UsageError(CliText("usage", "%1 %2: write it as YYYY-MM-DD or YYYY-MM-DDThh").arg(option, value));
    // The pattern checks only the number of digits; a month 13 or a 30 February is caught by the
    // validity of the date.
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        throw UsageError(CliText("usage", "%1 %2: there is no such day").arg(option, value));
    int hour = endOfDay ? 23 : 0;
    // An hour written as "T00" is captured as "00", not as empty, so it still overrides the 23 of
    // an end date.
    if (!match.captured(4).isEmpty()) {
        hour = match.captured(4).toInt();
        if (hour > 23)
            throw UsageError(CliText("usage", "%1 %2: the hour must lie in 00..23").arg(option, value));
    }
    return HourPointOf(date, hour);
}

HistoryCommand ParseHistoryCommand(const QStringList& arguments)
{
    if (!IsHistoryCommand(arguments))
        throw UsageError(CliText("usage", "unknown command \"%1\"").arg(arguments.value(0)));
    HistoryCommand command;
    // Help is looked for before anything else is checked, so it is shown even when other arguments
    // are wrong.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        command.help = true;
        return command;
    }
    QStringList seen;
    // The loop has no step of its own: the body moves next past the option, and once more when the
    // value is a separate argument.
    for (qsizetype next = 1; next < arguments.size();) {
        const QString argument = arguments[next++];
        // Options have the long form only; a single dash, a bare "--" and a plain word are refused
        // alike.
        if (!argument.startsWith(QLatin1String("--")) || argument.size() == 2)
            throw UsageError(CliText("usage", "unexpected argument \"%1\"").arg(argument));
        // Only the first equals sign separates, so "--csv=a=b.csv" gives the value "a=b.csv".
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString option = equals < 0 ? argument : argument.left(equals);
        static const QStringList known{QStringLiteral("--serial"), QStringLiteral("--from"), QStringLiteral("--to"),
                                       QStringLiteral("--csv"), QStringLiteral("--csv-dialect"),
                                       QStringLiteral("--database"),
                                       QStringLiteral("--db-timeout")};
        if (!known.contains(option))
            throw UsageError(CliText("usage", "unknown option %1").arg(option));
        // The name is compared without its value, so "--serial 1 --serial=2" is refused as well,
        // and no value silently replaces another.
        if (seen.contains(option))
            throw UsageError(CliText("usage", "%1 is given twice").arg(option));
        seen.append(option);
        QString value;
        if (equals >= 0) {
            value = argument.mid(equals + 1);
        } else {
            // A following argument that starts with "--" is taken for the next option, so
            // "--serial --from" reports a missing value. A value that really begins that way can
            // be given with the equals sign.
            if (next >= arguments.size() || arguments[next].startsWith(QLatin1String("--")))
                throw UsageError(CliText("usage", "%1 needs a value").arg(option));
            value = arguments[next++];
        }
        // Catches both "--csv=" and an empty argument passed as the value.
        if (value.isEmpty())
            throw UsageError(CliText("usage", "%1 needs a value").arg(option));

        // The last branch takes whatever is left, which is --database. An option added to the
        // known list without a branch of its own here would overwrite the database.
        if (option == QLatin1String("--serial"))
            command.serial = value.trimmed();
        else if (option == QLatin1String("--from"))
            command.from = ParseHistoryHour(option, value, false);
        else if (option == QLatin1String("--to"))
            command.to = ParseHistoryHour(option, value, true);
        else if (option == QLatin1String("--csv"))
            command.csvFile = value;
        else if (option == QLatin1String("--csv-dialect"))
            command.csvDialect = ParseCsvDialectOption(value);
        else if (option == QLatin1String("--db-timeout"))
            command.dbTimeoutSeconds = ParseDbTimeout(value);
        else
            command.database = value;
    }
    // This has to wait until the loop is done, because --from may stand before --serial.
    if (command.serial.isEmpty() && (command.from || command.to))
        throw UsageError(CliText("usage", "--from and --to need --serial"));
    // Equal hours are allowed and mean a single hour; the same plain date for both runs from hour
    // 0 to hour 23.
    if (command.from && command.to && *command.from > *command.to)
        throw UsageError(CliText("usage", "--from lies after --to"));
    return command;
}

QString HistoryCommandHelp()
{
    // The whole text is one source string and so one key for the translation: after any change to
    // it, the English text is shown until the translation is updated to match.
    return CliText("help",
        "The history of reads (no display needed):\n"
        "\n"
        "  qlm-stat history [--serial S [--from DATE] [--to DATE]] [--csv FILE]\n"
        "                   [--csv-dialect rfc4180|ru]\n"
        "                   [--database URI] [--db-timeout S]\n"
        "      With --serial: every hour the history holds for that meter, one CSV\n"
        "      row an hour and direction (the period it covers, the volume and the\n"
        "      operating time, the read they came from). Alone: the meters it holds.\n"
        "      --from, --to   YYYY-MM-DD (the whole day) or YYYY-MM-DDThh (that hour)\n"
        "      --csv FILE     write to FILE (default: standard output)\n"
        "      --csv-dialect  rfc4180 (default) or ru, as for read\n"
        "      --database     a PostgreSQL URI (postgresql://user@host/db, no password:\n"
        "                     libpq takes it from ~/.pgpass or PGPASSWORD) or an SQLite\n"
        "                     file (default ~/.local/share/qlm-stat/history.sqlite)\n"
        "      --db-timeout S wait at most S seconds (default 30) for another program's\n"
        "                     lock on the history\n"
        "  Exit codes: 0 written; 1 no such meter, or FILE could not be written;\n"
        "  2 usage error; 5 the history could not be opened or read.\n");
}
