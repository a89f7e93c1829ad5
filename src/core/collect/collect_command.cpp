/*
 * Reads the command line of a collection run into a CollectCommand and holds its help text.
 * ParseCollectCommand goes through the arguments once: a name is checked against its own options
 * and the listener's, then its value is taken and stored, with UsageError raised at the first
 * fault. Listener options gather in a separate ListenOptions, which ListenerOf judges after the
 * loop because it needs to know everything that was given. Options left out keep the defaults of
 * CollectCommand.
 */
#include "collect/collect_command.h"

#include "collect/call_window.h"
#include "cli/cli_text.h"
#include "cli/usage_error.h"

namespace {

// Ends the parse with a message such as "--tries 0: give a whole number from 1 to 20". The three
// texts go in with one arg call, so a "%3" in the user's value is not filled in.
[[noreturn]] void BadValue(const QString& option, const QString& value, const QString& why)
{
    throw UsageError(QStringLiteral("%1 %2: %3").arg(option, value, why));
}

// The options of collect itself; the listener's come from ListenOptionNames. A name added here
// also needs its own branch in ParseCollectCommand, since the last branch there stores whatever is
// left as the metrics file.
const QStringList kOptions = {
    QStringLiteral("--fleet"), QStringLiteral("--database"), QStringLiteral("--since"),   QStringLiteral("--until"),
    QStringLiteral("--lines"), QStringLiteral("--report"),   QStringLiteral("--metrics"), QStringLiteral("--tries"),
    QStringLiteral("--retry-wait"), QStringLiteral("--lease"), QStringLiteral("--connect-timeout"),
    QStringLiteral("--max-connections"), QStringLiteral("--quiet"),
};

} // namespace

CollectCommand ParseCollectCommand(const QStringList& arguments)
{
    if (arguments.value(0) != QLatin1String("collect"))
        throw UsageError(CliText("usage", "unknown command \"%1\"").arg(arguments.value(0)));
    CollectCommand collect;
    // Help wins over everything after the command's name, so a bad option beside it raises nothing
    // and the other fields stay at their defaults.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        collect.help = true;
        return collect;
    }
    QStringList seen;
    ListenOptions listen;
    for (qsizetype next = 1; next < arguments.size();) {
        const QString argument = arguments[next++];
        if (!argument.startsWith(QLatin1String("--")) || argument.size() == 2)
            throw UsageError(CliText("usage", "unexpected argument \"%1\"").arg(argument));
        // "--name value" or "--name=value".
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString option = equals < 0 ? argument : argument.left(equals);
        if (!kOptions.contains(option) && !ListenOptionNames().contains(option))
            throw UsageError(CliText("usage", "unknown option %1 for collect").arg(option));
        if (seen.contains(option))
            throw UsageError(CliText("usage", "%1 is given twice").arg(option));
        // The bare name is kept, without "=value", so both spellings count as one option;
        // ListenerOf reads this list too.
        seen.append(option);
        // The one option without a value, so it is settled before a value is fetched; otherwise it
        // would swallow the next word. "--quiet yes" therefore fails on "yes" as an unexpected
        // argument.
        if (option == QLatin1String("--quiet")) {
            if (equals >= 0)
                throw UsageError(CliText("usage", "%1 takes no value").arg(option));
            collect.quiet = true;
            continue;
        }
        QString value;
        if (equals >= 0) {
            value = argument.mid(equals + 1);
        } else {
            if (next >= arguments.size() || arguments[next].startsWith(QLatin1String("--")))
                throw UsageError(CliText("usage", "%1 needs a value").arg(option));
            value = arguments[next++];
        }
        // Catches "--fleet=" as well as an empty word after the name. An empty text stands for
        // "not given" in the fleet and database fields, so it must not get in as a value.
        if (value.isEmpty())
            throw UsageError(CliText("usage", "%1 needs a value").arg(option));
        if (option == QLatin1String("--fleet")) {
            collect.fleetFile = value;
        } else if (option == QLatin1String("--database")) {
            collect.database = value;
        } else if (option == QLatin1String("--since")) {
            // The text must fit the format and the day must exist: 2024-02-30 gives an invalid
            // date and is refused.
            const QDate date = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
            if (!date.isValid())
                BadValue(option, value, CliText("usage", "give a date as YYYY-MM-DD"));
            collect.since = date;
        } else if (option == QLatin1String("--until")) {
            collect.until = ParseClockTime(value);
            if (!collect.until)
                BadValue(option, value, CliText("usage", "give a time of day as HH:MM"));
        } else if (option == QLatin1String("--lines")) {
            bool ok = false;
            collect.lines = value.toInt(&ok);
            if (!ok || collect.lines < 1 || collect.lines > MaxCollectLines)
                BadValue(option, value, CliText("usage", "give a whole number from 1 to %1").arg(MaxCollectLines));
        } else if (option == QLatin1String("--tries")) {
            bool ok = false;
            collect.tries = value.toInt(&ok);
            if (!ok || collect.tries < 1 || collect.tries > 20)
                BadValue(option, value, CliText("usage", "give a whole number from 1 to 20"));
        } else if (option == QLatin1String("--retry-wait")) {
            bool ok = false;
            collect.retryWaitSeconds = value.toInt(&ok);
            // ok matters here: toInt gives 0 for text that is not a number, and 0 is a valid wait.
            // Without the test "--retry-wait abc" would mean no wait.
            if (!ok || collect.retryWaitSeconds < 0 || collect.retryWaitSeconds > 3600)
                BadValue(option, value, CliText("usage", "give the seconds, a whole number from 0 to 3600"));
        } else if (option == QLatin1String("--lease")) {
            bool ok = false;
            collect.leaseSeconds = value.toInt(&ok);
            if (!ok || collect.leaseSeconds < 4 || collect.leaseSeconds > 3600)
                BadValue(option, value, CliText("usage", "give the seconds, a whole number from 4 to 3600"));
        } else if (option == QLatin1String("--connect-timeout")) {
            collect.connectTimeoutMs = ParseConnectTimeoutMs(value);
        } else if (option == QLatin1String("--max-connections")) {
            collect.maxConnections = ParseMaxConnections(value);
        } else if (ListenOptionNames().contains(option)) {
            TakeListenOption(option, value, listen);
        } else if (option == QLatin1String("--report")) {
            collect.reportFile = value;
        } else {
            // What remains is --metrics, as the names were checked at the top of the loop.
            collect.metricsFile = value;
        }
    }
    // Empty values were refused above, so an empty name here means the option was left out.
    if (collect.fleetFile.isEmpty())
        throw UsageError(CliText("usage", "--fleet is missing"));
    // Done after the loop because --id-pattern and the like may come before --listen on the
    // command line; whether they are allowed depends on the whole list.
    collect.listen = ListenerOf(listen, seen);
    return collect;
}

QString CollectCommandHelp()
{
    // The defaults in this text are written by hand and must follow the initialisers of
    // CollectCommand: 8 lines, 4 tries, 60 s, a lease of 120 s, 1 connection and
    // DefaultConnectTimeoutMs, 10000 ms shown as 10s.
    return CliText("help",
        "Keeps every hour of every meter of a fleet in the history (no display needed):\n"
        "\n"
        "  qlm-stat collect --fleet FILE [--database URI] [--since DATE] [--until HH:MM]\n"
        "                   [--lines N] [--tries N] [--retry-wait SECONDS] [--lease SECONDS]\n"
        "                   [--connect-timeout DURATION] [--max-connections N]\n"
        "                   [--listen [ADDRESS:]PORT [--id-pattern REGEX] [--heartbeat-hex HEX]\n"
        "                    [--wait-for D] [--register-timeout D] [--max-peers N]]\n"
        "                   [--report FILE] [--metrics FILE] [--quiet]\n"
        "\n"
        "  --fleet FILE     the meters, one [[meter]] table each (TOML)\n"
        "  --database URI   the history: a PostgreSQL URI or an SQLite file (default: the user's own)\n"
        "  --since DATE     a meter new to the history is read from this day, YYYY-MM-DD\n"
        "                   (default: 7 days back; never before the archive's year)\n"
        "  --until HH:MM    end the run the next time the clock shows this time\n"
        "  --lines N        at most N lines at once (default 8)\n"
        "  --tries N        tries of a meter that stays silent or loses its line (default 4)\n"
        "  --retry-wait S   seconds before its second try, doubling up to 15 minutes (default 60)\n"
        "  --lease S        with PostgreSQL, collectors share the fleet: a meter's lease lasts\n"
        "                   S seconds unrenewed before another may take it (default 120)\n"
        "  --connect-timeout DURATION\n"
        "                   how long a connection to a tcp:// line may take (default 10s)\n"
        "  --max-connections N\n"
        "                   connections at once to one tcp:// endpoint (the same host and\n"
        "                   port), 1 to 16 (default 1: most converters take one client)\n"
        "  --listen [ADDRESS:]PORT, --id-pattern REGEX, --heartbeat-hex HEX, --wait-for D,\n"
        "  --register-timeout D, --max-peers N\n"
        "                   listen for the modems that call in, as batch does: a meter whose\n"
        "                   port is \"modem-id:ID\" is read as the modem that registered as ID\n"
        "                   calls; a modem with an id the fleet does not name is closed\n"
        "  --report FILE    the run's report as CSV, besides standard output\n"
        "  --metrics FILE   Prometheus text for the node exporter's textfile collector\n"
        "  --quiet          nothing on standard error but errors (no line a try)\n"
        "\n"
        "Each meter is asked the hours from its newest hour held up to the present hour\n"
        "that the history does not hold; a meter that stays silent or loses its line is\n"
        "tried again after a wait that grows; one outside its window is counted, not failed.\n"
        "Ctrl+C, SIGTERM and SIGHUP end the run, keeping what was read.\n");
}
