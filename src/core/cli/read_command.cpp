/*
 * Turns the arguments of `read` or `batch` into one ReadCommand, or throws UsageError at the first
 * problem met. ParseReadCommand walks the list once with a Parser cursor, hands the text of each
 * recognised option to a small Parse helper that checks its range, and gathers the listener's
 * settings apart. Rules that join several options are checked after the walk, so they hold
 * whatever order the options came in. Parser::seen records the names given, which tells an option
 * typed with its default value from one left out. ReadCommandHelp describes the same options in
 * text kept by hand.
 */
#include "cli/read_command.h"

#include "cli/cli_text.h"
#include "cli/address_list.h"
#include "cli/duration_option.h"
#include "cli/batch_files.h"
#include "link/heartbeat_filter.h"
#include "protocol/dial_text.h"
#include "protocol/reply_wait.h"

#include <QRegularExpression>

namespace {

// The window's year spinner runs over these years.
constexpr int FirstYear = 2000;
constexpr int LastYear = 2100;

// Never returns, so a caller can use the value after its check without an else branch. The helpers
// here call it with the option's name, the text as typed and a reason, which gives messages of one
// shape: "--redial 12: give how many times to dial again, 0 to 9".
[[noreturn]] void BadValue(const QString& option, const QString& value, const QString& why)
{
    // The three texts go into one arg() call, which fills the places in a single pass. With
    // chained calls a "%1" typed by the user inside the value would itself be taken for a place to
    // fill.
    throw UsageError(QStringLiteral("%1 %2: %3").arg(option, value, why));
}

// Builds the date in steps, from year to day, so the message names the part that is wrong. Both
// --day and --month come through here; the option and value are passed along just for that
// message.
QDate DateOf(const QString& option, const QString& value, int year, int month, int day)
{
    // Both ends are accepted: 2000 and 2100 pass, 1999 and 2101 are refused.
    if (year < FirstYear || year > LastYear)
        BadValue(option, value, CliText("usage", "the year must lie in %1..%2").arg(FirstYear).arg(LastYear));
    // Checked ahead of the QDate, which is merely invalid for a bad month as for a bad day:
    // without this step 2024-13-01 would be blamed on its day.
    if (month < 1 || month > 12)
        BadValue(option, value, CliText("usage", "there is no month %1").arg(month));
    const QDate date(year, month, day);
    // The calendar decides the day, leap years included: 2024-02-29 passes, while 2023-02-29,
    // 2024-04-31 and day 00 are refused.
    if (!date.isValid())
        BadValue(option, value, CliText("usage", "there is no day %1 in that month").arg(day));
    return date;
}

// A cursor over the arguments plus the names met so far. The main loop and Value() share `next`,
// so a value that was taken is not met again as an option.
struct Parser {
    QStringList arguments;
    // Starts at 1 because arguments[0] is the command's own name, read or batch.
    qsizetype next = 1;
    // Option names without their "=value" part, in the order given. A batch's --port appears once
    // for each time it was given.
    QStringList seen;

    // Must be asked before arguments[next] is read, since the index is not checked there.
    bool AtEnd() const { return next >= arguments.size(); }

    // The value of an option written "--name value" or "--name=value".
    QString Value(const QString& option, const QString& inlineValue, bool hasInline)
    {
        // An inline value is returned as it stands, even when empty ("--out=") or starting with
        // "--". Options that cannot take an empty text test for it themselves.
        if (hasInline)
            return inlineValue;
        // A following "--name" is taken for the next option, so "--csv --verify" reports a missing
        // value instead of writing to a file called "--verify". A single dash does pass: "--redial
        // -1" gets through here and is refused by the range check in ParseRedials.
        if (AtEnd() || arguments[next].startsWith(QLatin1String("--")))
            throw UsageError(CliText("usage", "%1 needs a value").arg(option));
        // Steps past the value, so calling this twice for one option would swallow the argument
        // after it.
        return arguments[next++];
    }
};

bool IsReadCommand(const QStringList& arguments)
{
    // The empty test has to come first: it keeps arguments[0] from being read in an empty list.
    // The comparison is exact, so "Read" is no command.
    return !arguments.isEmpty() && (arguments[0] == QLatin1String("read") || arguments[0] == QLatin1String("batch"));
}

} // namespace

// The form settles how many digits there are, DateOf whether the day exists. "2024-03-05T07" gives
// that date with hour 7.
ReadPeriod ParseDayPeriod(const QString& value)
{
    // Static, so the pattern is built once. The anchors make the whole text count, and the digit
    // counts refuse "2024-3-5".
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:T(\\d{2}))?$"));
    const QRegularExpressionMatch match = form.match(value);
    const QString option = QStringLiteral("--day");
    if (!match.hasMatch())
        BadValue(option, value, CliText("usage", "write it as YYYY-MM-DD or YYYY-MM-DDThh"));
    ReadPeriod period;
    period.dayMode = true;
    period.start = DateOf(option, value, match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // The fourth group is empty when no "Thh" was written, which means the day is read from hour
    // 00.
    period.hour = match.captured(4).isEmpty() ? 0 : match.captured(4).toInt();
    // Two digits allow up to 99, so 24 and above have to be refused here. There is no lower check,
    // as the form admits no sign.
    if (period.hour > 23)
        BadValue(option, value, CliText("usage", "the hour must lie in 00..23"));
    return period;
}

// Takes a month with an optional starting day: "2024-02" starts on 2024-02-01, "2024-02-15" on the
// 15th.
ReadPeriod ParseMonthPeriod(const QString& value)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})(?:-(\\d{2}))?$"));
    const QRegularExpressionMatch match = form.match(value);
    const QString option = QStringLiteral("--month");
    if (!match.hasMatch())
        BadValue(option, value, CliText("usage", "write it as YYYY-MM or YYYY-MM-DD"));
    ReadPeriod period;
    period.dayMode = false;
    // The missing day becomes 1 before DateOf runs, so both spellings go through the same calendar
    // check.
    const int day = match.captured(3).isEmpty() ? 1 : match.captured(3).toInt();
    period.start = DateOf(option, value, match.captured(1).toInt(), match.captured(2).toInt(), day);
    return period;
}

// Whole milliseconds without a unit, unlike the duration options: "500ms" is refused. The upper
// limit and the one named in the message are the same constant, MaxReplyWaitMs.
int ParseWaitMs(const QString& value)
{
    bool ok = false;
    const int ms = value.toInt(&ok);
    // toInt() clears `ok` for text that is no number and also for one too large for an int, so
    // overflow ends in the same message as any other bad value.
    if (!ok || ms < 1 || ms > MaxReplyWaitMs)
        BadValue(QStringLiteral("--wait-ms"), value,
                 CliText("usage", "give the milliseconds to wait for a reply, 1 to %1").arg(MaxReplyWaitMs));
    return ms;
}

// Accepts 100 ms to 10 min, both ends included, and returns milliseconds.
int ParseConnectTimeoutMs(const QString& value)
{
    const std::optional<qint64> ms = DurationMs(value);
    // The range is tested on the 64-bit value, before the cast below narrows it. Testing after the
    // cast could let a huge duration wrap round into the permitted range.
    if (!ms || *ms < 100 || *ms > 600'000)
        BadValue(QStringLiteral("--connect-timeout"), value,
                 CliText("usage", "give the seconds to wait for a connection (such as 10, 2.5, 500ms, 1min), "
                                  "100ms to 10min"));
    return int(*ms);
}

// Sets how many lines may use one endpoint at the same time; zero is refused, as no line could
// then take its turn. ParseReadCommand offers the option to batch alone.
int ParseMaxConnections(const QString& value)
{
    bool ok = false;
    const int count = value.toInt(&ok);
    if (!ok || count < 1 || count > 16)
        BadValue(QStringLiteral("--max-connections"), value,
                 CliText("usage", "give how many connections one endpoint takes at once, 1 to 16"));
    return count;
}

// Zero is a valid answer here and means that a dropped call is not dialled again.
int ParseRedials(const QString& value)
{
    bool ok = false;
    const int redials = value.toInt(&ok);
    // The `ok` test carries weight in this one: toInt() returns 0 on failure, which lies inside
    // the range, so without it "abc" would pass as no redials.
    if (!ok || redials < 0 || redials > 9)
        BadValue(QStringLiteral("--redial"), value, CliText("usage", "give how many times to dial again, 0 to 9"));
    return redials;
}

// CsvDialectNamed decides which names exist; the message lists them by hand, so a new dialect
// needs its name added there too.
CsvDialect ParseCsvDialectOption(const QString& value)
{
    const std::optional<CsvDialect> dialect = CsvDialectNamed(value);
    if (!dialect)
        BadValue(QStringLiteral("--csv-dialect"), value,
                 CliText("usage", "give rfc4180 (for programs) or ru (for spreadsheets in Russian)"));
    return *dialect;
}

// Returns a whole ListenOptions, of which TakeListenOption uses the address and port and leaves
// the rest at their defaults.
ListenOptions ParseListenOption(const QString& value)
{
    const std::optional<ListenOptions> at = ParseListenAt(value);
    if (!at)
        BadValue(QStringLiteral("--listen"), value,
                 CliText("usage", "give [ADDRESS:]PORT, such as 4059 or 127.0.0.1:4059 ([::1]:4059 for IPv6)"));
    return *at;
}

// The pattern is compiled while the arguments are parsed, so a mistake in it is a usage error
// rather than a surprise when a modem calls.
QRegularExpression ParseIdPattern(const QString& value)
{
    QRegularExpression pattern(value);
    // An empty pattern is a valid regular expression that matches any text, so isValid() alone
    // would let it through. It also has no error of its own to quote, hence the separate word
    // "empty" in the message.
    if (value.isEmpty() || !pattern.isValid())
        BadValue(QStringLiteral("--id-pattern"), value,
                 CliText("usage", "give a regular expression (%1)").arg(value.isEmpty() ? CliText("usage", "empty")
                                                                                       : pattern.errorString()));
    return pattern;
}

// Refuses text that does not parse as hex and packets above HeartbeatFilter::kMaxBeatBytes, the
// limit the filter itself declares, so the two cannot drift apart.
QByteArray ParseHeartbeatHex(const QString& value)
{
    const std::optional<QByteArray> bytes = ParseHexBytes(value);
    if (!bytes || bytes->size() > HeartbeatFilter::kMaxBeatBytes)
        BadValue(QStringLiteral("--heartbeat-hex"), value,
                 CliText("usage", "give the heartbeat's bytes as hex, such as fe01fe, at most %1 bytes")
                     .arg(HeartbeatFilter::kMaxBeatBytes));
    return *bytes;
}

// Serves --wait-for and --register-timeout, which is why the option's name is a parameter. The
// result is in milliseconds, from 1000 to 86400000.
int ParseDurationOption(const QString& option, const QString& value)
{
    // As every duration of the command line ("30s", "10min", "1h", "90"),
    // or in minutes and seconds ("10m", "1m30s").
    constexpr int kMaxSeconds = 24 * 3600;
    // The command line's common notation is tried first and the compound one just when that fails,
    // so a text both could read keeps the meaning it has for the other duration options.
    std::optional<qint64> ms = DurationMs(value);
    if (!ms) {
        if (const std::optional<int> compound = ParseDurationMs(value, kMaxSeconds))
            ms = *compound;
    }
    // Both notations meet the same limits here. The top, 24 * 3600 * 1000 = 86400000 ms, fits an
    // int, so the cast below loses nothing.
    if (!ms || *ms < 1000 || *ms > qint64(kMaxSeconds) * 1000)
        BadValue(option, value, CliText("usage", "give a duration such as 30s, 10min (or 10m), 1m30s or 1h (1 s to 24 h)"));
    return int(*ms);
}

int ParseMaxPeers(const QString& value)
{
    bool ok = false;
    const int peers = value.toInt(&ok);
    if (!ok || peers < 1 || peers > 100000)
        BadValue(QStringLiteral("--max-peers"), value, CliText("usage", "give how many connections at once, 1 to 100000"));
    return peers;
}

// The one list of names that belong to the listener. ParseReadCommand uses it to route an option
// to TakeListenOption, and ListenerOf to refuse one given without --listen. A new name needs a
// branch in TakeListenOption as well, because an option without one is accepted there and changes
// nothing.
const QStringList& ListenOptionNames()
{
    static const QStringList names{QStringLiteral("--listen"),           QStringLiteral("--id-pattern"),
                                   QStringLiteral("--heartbeat-hex"),    QStringLiteral("--wait-for"),
                                   QStringLiteral("--register-timeout"), QStringLiteral("--max-peers")};
    return names;
}

// Writes one option into the settings gathered so far and leaves the other fields alone. The
// caller has already matched the option against ListenOptionNames().
void TakeListenOption(const QString& option, const QString& value, ListenOptions& listen)
{
    if (option == QLatin1String("--listen")) {
        const ListenOptions at = ParseListenOption(value);
        // Copies two fields instead of assigning the whole struct. Assigning would reset what
        // earlier options set: in "--wait-for 1h --listen 4059" the hour would be lost.
        listen.address = at.address;
        listen.port = at.port;
    } else if (option == QLatin1String("--id-pattern")) {
        listen.idPattern = ParseIdPattern(value);
    } else if (option == QLatin1String("--heartbeat-hex")) {
        listen.heartbeat = ParseHeartbeatHex(value);
    } else if (option == QLatin1String("--wait-for")) {
        listen.waitForMs = ParseDurationOption(option, value);
    } else if (option == QLatin1String("--register-timeout")) {
        listen.registerTimeoutMs = ParseDurationOption(option, value);
    } else if (option == QLatin1String("--max-peers")) {
        listen.maxPeers = ParseMaxPeers(value);
    }
}

// Decides at the end of the parse whether there is a listener at all. Without --listen the result
// is empty, and any other listener option is an error: "--max-peers 5" alone is refused, not
// ignored.
std::optional<ListenOptions> ListenerOf(const ListenOptions& listen, const QStringList& seen)
{
    const bool listening = seen.contains(QStringLiteral("--listen"));
    // Goes through the names in the order of the list, so with several stray options the message
    // names the first in that list, not the first typed. The list holds --listen too, which cannot
    // match here while `listening` is false.
    for (const QString& name : ListenOptionNames())
        if (!listening && seen.contains(name))
            throw UsageError(CliText("usage", "%1 goes with --listen").arg(name));
    if (!listening)
        return std::nullopt;
    return listen;
}

// The two words are compared exactly and in lower case; other text has to pass as a telephone
// number.
LinkChoice ParseLinkOption(const QString& value)
{
    if (value == QLatin1String("direct"))
        return DirectLink();
    if (value == QLatin1String("gprs"))
        return GprsLink();
    // Anything else is dialled, as the link box dials it: a number that
    // cannot be dialled is refused before any line is opened.
    // A link mode's own text is no number here: "нет модема" is refused.
    LinkChoice link;
    link.kind = LinkKind::Dialled;
    link.text = value;
    link.dial = ParseDialText(value);
    // Refusal() gives the reason as text, or nothing when the link can be used. The reason is put
    // in brackets after the general advice, so the user learns both what is allowed and what was
    // wrong with this number.
    if (const std::optional<QString> refused = link.Refusal())
        BadValue(QStringLiteral("--link"), value, CliText("usage", "give direct, gprs or a telephone number (%1)").arg(*refused));
    return link;
}

// Works in three steps: the command word and --help, then a loop over the options, then the rules
// between options. Either a complete ReadCommand comes back or UsageError is thrown; the one
// exception is the help result, which carries no checked port or period.
ReadCommand ParseReadCommand(const QStringList& arguments)
{
    // value(0) in the message yields an empty string for an empty list, where arguments[0] would
    // be out of range.
    if (!IsReadCommand(arguments))
        throw UsageError(CliText("usage", "unknown command \"%1\"").arg(arguments.value(0)));
    ReadCommand line;
    line.command = arguments[0] == QLatin1String("read") ? ReadCommand::Command::Read : ReadCommand::Command::Batch;
    const bool batch = line.command == ReadCommand::Command::Batch;
    // Looks through all the arguments before any is parsed, so help is given even beside a wrong
    // or unfinished option. A caller has to look at `help` before it uses the other fields.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        line.help = true;
        return line;
    }

    Parser parser;
    parser.arguments = arguments;
    bool havePeriod = false;
    bool haveAddress = false;
    bool haveLink = false;
    // Filled as the options come, even before --listen has been seen. Whether it counts is decided
    // after the loop, which lets --max-peers stand before --listen.
    ListenOptions listen;
    while (!parser.AtEnd()) {
        // The cursor moves on at once, so it already points at a possible value when value() is
        // called below.
        const QString argument = parser.arguments[parser.next++];
        // Neither command takes positional arguments. The size test refuses a bare "--", which is
        // not an end-of-options mark here; one-dash options such as "-q" end here as well.
        if (!argument.startsWith(QLatin1String("--")) || argument.size() == 2)
            throw UsageError(CliText("usage", "unexpected argument \"%1\"").arg(argument));
        // Splits at the first "=" so the value may hold more of them: "--database=host=a dbname=b"
        // gives the option "--database" and the value "host=a dbname=b".
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString option = equals < 0 ? argument : argument.left(equals);
        const QString inlineValue = equals < 0 ? QString() : argument.mid(equals + 1);
        const bool hasInline = equals >= 0;
        // A batch reads several lines at once, one --port each.
        const bool repeatable = batch && option == QLatin1String("--port");
        // Compares names without their values, so "--day=2024-01-01 --day 2024-01-02" is a repeat
        // even though the spelling differs.
        if (parser.seen.contains(option) && !repeatable)
            throw UsageError(CliText("usage", "%1 is given twice").arg(option));
        // Recorded before the branches below run: the --quiet and --verbose check relies on the
        // current option being in the list already.
        parser.seen.append(option);
        // A lambda, so the next argument is consumed just in the branches that want a value. Each
        // such branch may call it once; a second call would take the following argument.
        const auto value = [&] { return parser.Value(option, inlineValue, hasInline); };
        // For options that are simply present: "--verify=yes" is refused rather than read as a
        // plain --verify.
        const auto flag = [&] {
            if (hasInline)
                throw UsageError(CliText("usage", "%1 takes no value").arg(option));
        };

        if (option == QLatin1String("--port")) {
            const QString port = value();
            if (port.isEmpty())
                throw UsageError(CliText("usage", "--port needs a device path"));
            // Repeats are found on the parsed address, not on the text, so two spellings that
            // parse to equal addresses count as one port.
            const LineAddress address = ParseLineAddress(port);
            if (line.ports.contains(address))
                throw UsageError(CliText("usage", "--port %1 is given twice").arg(port));
            line.ports.append(address);
            // `port` mirrors the first entry of `ports`. It is set again on each --port but keeps
            // the first one, and the check after the loop tests it for emptiness.
            line.port = line.ports.first();
        } else if (option == QLatin1String("--day") || option == QLatin1String("--month")) {
            // The repeat check above compares names and cannot see this clash, since --day and
            // --month differ. The flag also tells the end of the parse that a period was given.
            if (havePeriod)
                throw UsageError(CliText("usage", "give either --day or --month, not both"));
            havePeriod = true;
            line.period = option == QLatin1String("--day") ? ParseDayPeriod(value()) : ParseMonthPeriod(value());
        } else if (option == QLatin1String("--address")) {
            line.address = ParseAddress(value());
            // The field has a usable value without the option, so a flag is needed to refuse
            // --address beside --addresses later.
            haveAddress = true;
        } else if (option == QLatin1String("--link")) {
            line.link = ParseLinkOption(value());
            haveLink = true;
        } else if (option == QLatin1String("--wait-ms")) {
            line.waitMs = ParseWaitMs(value());
        } else if (option == QLatin1String("--redial")) {
            line.redials = ParseRedials(value());
        } else if (option == QLatin1String("--connect-timeout")) {
            line.connectTimeoutMs = ParseConnectTimeoutMs(value());
        } else if (batch && option == QLatin1String("--max-connections")) {
            line.maxConnections = ParseMaxConnections(value());
        } else if (ListenOptionNames().contains(option)) {
            // Handles all the listener's options in one branch and touches `listen` alone;
            // `line.listen` is set after the loop.
            TakeListenOption(option, value(), listen);
        } else if (option == QLatin1String("--serial")) {
            line.serial = SerialShown(value());
            // Tests what SerialShown returned and not the raw text, because an empty serial stands
            // for "not given" in the checks further down.
            if (line.serial.isEmpty())
                throw UsageError(CliText("usage", "--serial needs the meter's serial number"));
        } else if (option == QLatin1String("--reverse")) {
            flag();
            line.reverse = true;
        } else if (option == QLatin1String("--verify")) {
            flag();
            line.verify = true;
        } else if (option == QLatin1String("--quiet") || option == QLatin1String("--verbose")) {
            flag();
            // The current option is already in `seen`, so this fires on the second of the two, in
            // whichever order they come.
            if (parser.seen.contains(QStringLiteral("--quiet")) && parser.seen.contains(QStringLiteral("--verbose")))
                throw UsageError(CliText("usage", "give either --quiet or --verbose, not both"));
            line.verbosity = option == QLatin1String("--quiet") ? Verbosity::Quiet : Verbosity::Verbose;
        } else if (option == QLatin1String("--no-history")) {
            flag();
            line.noHistory = true;
        } else if (option == QLatin1String("--database")) {
            line.database = value();
            if (line.database.isEmpty())
                throw UsageError(CliText("usage", "--database needs a PostgreSQL URI or a file"));
        } else if (option == QLatin1String("--db-timeout")) {
            line.dbTimeoutSeconds = ParseDbTimeout(value());
        } else if (option == QLatin1String("--csv-dialect")) {
            line.csvDialect = ParseCsvDialectOption(value());
        } else if (!batch && option == QLatin1String("--csv")) {
            // The test for this branch includes !batch. Under batch the name therefore falls
            // through to the last branch and is reported as an unknown option for that command.
            line.csvFile = value();
        } else if (!batch && option == QLatin1String("--pdf")) {
            line.pdfFile = value();
        } else if (!batch && option == QLatin1String("--xlsx")) {
            line.xlsxFile = value();
        } else if (batch && option == QLatin1String("--format")) {
            // Kept in a variable because value() may be called once, and the text is needed for
            // both comparisons and the message.
            const QString format = value();
            if (format == QLatin1String("csv"))
                line.format = TableFormat::Csv;
            else if (format == QLatin1String("xlsx"))
                line.format = TableFormat::Xlsx;
            else
                BadValue(option, format, CliText("usage", "give csv or xlsx"));
        } else if (batch && option == QLatin1String("--out")) {
            line.outDir = value();
            if (line.outDir.isEmpty())
                throw UsageError(CliText("usage", "--out needs a folder"));
        } else if (batch && option == QLatin1String("--addresses")) {
            line.addresses = ParseAddressList(value());
        } else if (batch && option == QLatin1String("--phonebook")) {
            // value() is not used in this branch, as it throws when nothing follows. "--phonebook
            // --out DIR" leaves the file name empty, while "--phonebook my.txt" takes the next
            // argument and moves the cursor past it.
            line.phoneBook = true;
            // The file is optional: the program's own phone book without it.
            if (hasInline)
                line.phoneBookFile = inlineValue;
            else if (!parser.AtEnd() && !parser.arguments[parser.next].startsWith(QLatin1String("--")))
                line.phoneBookFile = parser.arguments[parser.next++];
        } else if (batch && option == QLatin1String("--resume")) {
            flag();
            line.resume = true;
        } else {
            // Reached by names that exist nowhere and by those of the other command, hence the
            // command in the message: "--pdf" is unknown for batch, "--out" for read.
            throw UsageError(CliText("usage", "unknown option %1 for %2").arg(option, arguments[0]));
        }
    }

    // From here on the whole command line is known. The checks run in a fixed order and the first
    // to fail gives the message, so a missing port is reported before a missing period.
    if (line.port.IsEmpty())
        throw UsageError(CliText("usage", "--port is missing"));
    // A listener is there for the modem-id ports, and they need one.
    for (const LineAddress& port : std::as_const(line.ports))
        if (port.kind == LineAddress::Kind::ModemId)
            listen.expectedIds.append(port.modemId);
    const bool listening = parser.seen.contains(QStringLiteral("--listen"));
    // The two checks make --listen and the modem-id ports depend on each other: such a port can be
    // reached through a listener alone, and a listener with no identifier to wait for would have
    // nothing to read.
    if (!listen.expectedIds.isEmpty() && !listening)
        throw UsageError(CliText("usage", "--port modem-id:%1 needs --listen [ADDRESS:]PORT").arg(listen.expectedIds.first()));
    if (listening && listen.expectedIds.isEmpty())
        throw UsageError(CliText("usage", "--listen needs a --port modem-id:ID to wait for"));
    // Has to follow the loop over the ports, because it copies `listen`, and expectedIds must be
    // filled by then.
    line.listen = ListenerOf(listen, parser.seen);
    if (!havePeriod)
        throw UsageError(CliText("usage", "--day or --month is missing"));
    if (line.noHistory && parser.seen.contains(QStringLiteral("--database")))
        throw UsageError(CliText("usage", "--database does not go with --no-history"));
    // Asks `seen` and not the value, since the timeout has a default and a user may type exactly
    // that.
    if (line.noHistory && parser.seen.contains(QStringLiteral("--db-timeout")))
        throw UsageError(CliText("usage", "--db-timeout does not go with --no-history"));
    if (batch) {
        if (line.outDir.isEmpty())
            throw UsageError(CliText("usage", "--out is missing"));
        const bool haveList = parser.seen.contains(QStringLiteral("--addresses"));
        // Equal flags mean both were given or neither was, so one comparison refuses both cases.
        // After it exactly one source of meters is left.
        if (haveList == line.phoneBook)
            throw UsageError(CliText("usage", "give either --addresses or --phonebook"));
        if (haveList && haveAddress)
            throw UsageError(CliText("usage", "--address does not go with --addresses"));
        // The link has a default too, so haveLink is what shows that the user asked for one.
        if (line.phoneBook && haveLink)
            throw UsageError(CliText("usage", "--link does not go with --phonebook: every number is dialled"));
        // One serial number can match one meter, so the batch must come down to a single read:
        // "--addresses 7" with one --port passes, "--addresses 1-2" or a second --port does not.
        if (!line.serial.isEmpty() && (line.ports.size() > 1 || line.phoneBook || line.addresses.size() != 1))
            throw UsageError(CliText("usage", "--serial names one meter: give one --port and one address in --addresses"));
        // Tests the optional that ListenerOf set above, so it has to stay after that call.
        if (line.phoneBook && line.listen)
            throw UsageError(CliText("usage", "--phonebook does not go with --listen: a modem that calls in is not dialled"));
        // The dialect is a matter of CSV tables. An explicit "--csv-dialect rfc4180" is refused as
        // well, although it equals the default, because the check goes by the name given.
        if (line.format == TableFormat::Xlsx && parser.seen.contains(QStringLiteral("--csv-dialect")))
            throw UsageError(CliText("usage", "--csv-dialect does not go with --format xlsx"));
    }
    return line;
}

// Joins the blocks in reading order; blocks after the first open with an empty line to set them
// apart. Limits such as 1 to 16 connections, 0 to 9 redials and 100ms to 10min are typed into the
// text, not taken from the parsers, so a change to a check above has to be repeated here.
QString ReadCommandHelp()
{
    // A part a block, so a change to one leaves the others' translations.
    return CliText("help",
        "Reads without the window (no display needed):\n"
        "\n"
        "  qlm-stat read --port PATH (--day YYYY-MM-DD[Thh] | --month YYYY-MM[-DD])\n"
        "                [--address N] [--link direct|gprs|PHONE] [--reverse] [--wait-ms MS]\n"
        "                [--verify] [--redial N] [--connect-timeout DURATION]\n"
        "                [--serial S]\n"
        "                [--listen [ADDRESS:]PORT --port modem-id:ID\n"
        "                 [--id-pattern REGEX] [--heartbeat-hex HEX] [--wait-for D]\n"
        "                 [--register-timeout D] [--max-peers N]]\n"
        "                [--quiet | --verbose]\n"
        "                [--csv FILE] [--csv-dialect rfc4180|ru] [--pdf FILE] [--xlsx FILE]\n"
        "                [--database URI | --no-history] [--db-timeout S]\n"
        "      Connects as Connect does, reads one day (25 hourly records from hour hh,\n"
        "      default 00) or one month (a record a day from day DD, default 01) as the\n"
        "      read buttons do, and writes the table as CSV to FILE or to standard output.\n"
        "      A read the meter answered no record of writes no file (exit 1).\n"
        "      --address N    the meter's address, 1 to 31 (default 1)\n"
        "      --link         direct (default), gprs, or a telephone number to dial\n"
        "      --reverse      the reverse flow (default: forward)\n"
        "      --wait-ms MS   wait at least MS milliseconds for each reply (the line\n"
        "                     learns its delay from its answers; this is the least wait:\n"
        "                     never less than the link's own 60 ms, or 900 ms through\n"
        "                     a modem; default: the setting link/replyWaitMs)\n"
        "      --verify       ask every record's volume and operating time twice: two\n"
        "                     equal answers stand, otherwise a third decides\n"
        "      --redial N     through a dialled modem: a call that drops under the read\n"
        "                     is dialled again up to N times (0 to 9; default: the\n"
        "                     setting link/redials, 1); the read goes on from the\n"
        "                     record it was at, as one read and one table\n"
        "      --connect-timeout DURATION\n"
        "                     a tcp:// line: how long the connection may take, in\n"
        "                     seconds or with a unit (10, 2.5, 500ms, 1min; 100ms to\n"
        "                     10min; default 10)\n"
        "      --serial S     the serial number the meter must answer: another one\n"
        "                     fails the meter, and nothing is kept or written\n"
        "      --csv FILE     the table as CSV (default: standard output)\n"
        "      --csv-dialect  rfc4180 (default): \",\" between fields, \".\" in numbers,\n"
        "                     ISO dates, for programs; ru: \";\" between fields, \",\" in\n"
        "                     numbers, dates as dd.MM.yyyy HH:mm, for spreadsheets in\n"
        "                     Russian (both UTF-8 with a byte-order mark, CR LF)\n"
        "      --pdf FILE     the report as a PDF file\n"
        "      --xlsx FILE    the table as a spreadsheet workbook (.xlsx)\n"
        "      --quiet        nothing on standard error but errors\n"
        "      --verbose      a progress line a record even when standard error is no\n"
        "                     terminal (otherwise a line a meter as it ends)\n")
           + CliText("help",
        "\n"
        "  qlm-stat batch --port PATH [--port PATH ...] (--day ... | --month ...) --out DIR\n"
        "                 (--addresses LIST | --phonebook [FILE]) [--reverse] [--resume]\n"
        "                 [--format csv|xlsx] [--csv-dialect rfc4180|ru]\n"
        "                 [--database URI | --no-history] [--db-timeout S]\n"
        "                 [--wait-ms MS] [--verify] [--redial N]\n"
        "                 [--connect-timeout DURATION] [--max-connections N]\n"
        "                 [--serial S] [--listen ...]\n"
        "                 [--quiet | --verbose]\n"
        "      Reads every meter in turn: the addresses of LIST (such as 1-5,7,12) on one\n"
        "      line, or every number of the phone book (Telekniga.txt by default) one\n"
        "      call after another, hanging up between calls. Each table goes to\n"
        "      DIR/<serial>_<start>.csv (<start> as YYYY-MM-DD, with Thh for a day;\n"
        "      _reverse before .csv for the reverse flow). A meter whose serial number\n"
        "      is no whole number of up to 8 digits is named by its address (addr07_...)\n"
        "      or number (tel_89161234567_...) instead; a second meter with the same\n"
        "      serial number gets <serial>_addr07_<start>.csv. DIR/summary_<start>.csv\n"
        "      (_reverse too) gets a line per meter as it ends. One batch at a time\n"
        "      writes into DIR; files are never written through a symbolic link.\n"
        "      --port PATH    given more than once, the lines are read at once: the\n"
        "                     modems share the phone book (each dials the next number\n"
        "                     nobody has taken), or every port is a bus of its own with\n"
        "                     LIST read on each (a meter known as PATH:N, files named\n"
        "                     by address carry the port's position: p2_addr07_...);\n"
        "                     one summary, its lines in the order meters end; progress\n"
        "                     lines start with [line N]\n"
        "      --address N    with --phonebook: the meter's address behind each modem\n"
        "      --link         with --addresses: how the bus is reached (default direct)\n"
        "      --resume       skip the meters whose own read of this period and\n"
        "                     direction ended by itself and left its table in DIR\n"
        "      --format       the tables as csv (default) or as xlsx workbooks\n"
        "      --csv-dialect  the tables' CSV as for read; the summary stays rfc4180\n"
        "      --wait-ms MS, --verify, --redial N, --connect-timeout DURATION,\n"
        "      --quiet, --verbose  as for read\n"
        "      --max-connections N  lines naming one tcp:// endpoint (the same host,\n"
        "                     without regard to case, and port) take turns on it, N\n"
        "                     at a time (1 to 16; default 1: most converters take one\n"
        "                     client); each line reads its meters over one connection\n"
        "      --serial S     as for read, with one --port and one address\n"
        "      --listen ...   as for read, with a --port modem-id:ID for each modem\n")
           + CliText("help",
        "\n"
        "  Modems that call in (GPRS/LTE modems in client mode):\n"
        "      --listen [ADDRESS:]PORT  listen for them on PORT (every interface unless\n"
        "                     ADDRESS, such as 127.0.0.1 or [::1]); the bound port is\n"
        "                     said on standard error. A modem is known by its\n"
        "                     registration, the first packet it sends (up to a line\n"
        "                     end or 64 bytes); --port modem-id:ID reads through the\n"
        "                     modem that registered as ID as soon as it has called\n"
        "                     (a batch reads each such --port as its modem calls)\n"
        "      --id-pattern REGEX  the identifier is what REGEX captures of the\n"
        "                     registration (its first group, else its whole match)\n"
        "      --heartbeat-hex HEX  the modem's heartbeat packet, taken out of the\n"
        "                     meter's bytes as the registration sent again is\n"
        "      --wait-for D   wait for the modem to call at most D (default 10min;\n"
        "                     durations as 30s, 10min or 10m, 1m30s, 1h)\n"
        "      --register-timeout D  close a connection that sends no registration\n"
        "                     within D (default 30s)\n"
        "      --max-peers N  at most N connections at once (default 200)\n"
        "      A connection that registers too long a text, one that does not match,\n"
        "      or an identifier no --port waits for is closed; each is said with its\n"
        "      address on standard error. A registration is no proof of who the meter\n"
        "      is: --serial S names the one it must be.\n")
           + CliText("help",
        "\n"
        "  Both keep every read in the history of reads as it ends, whole, stopped\n"
        "  or cut short (a read in which no meter answered anything leaves nothing):\n"
        "      --database URI a PostgreSQL URI (postgresql://user@host/db, no password:\n"
        "                     libpq reads ~/.pgpass) or an SQLite file instead of\n"
        "                     ~/.local/share/qlm-stat/history.sqlite\n"
        "                     (\"host=... dbname=...\" keywords as libpq takes them, too)\n"
        "      --db-timeout S wait at most S seconds (default 30) for another program's\n"
        "                     lock on the history; then the read is not kept\n"
        "      --no-history   keep nothing\n"
        "  A read the history cannot keep is said on standard error (and in the\n"
        "  meter's summary note); the files are written all the same (exit 4).\n")
           + CliText("help",
        "\n"
        "  A reply that does not come, or holds no number where one is needed, is asked\n"
        "  again, up to 3 times; the meter's line on standard error says how many\n"
        "  requests were asked again.\n"
        "  A period whose first hour is not over yet is not read (exit 2).\n"
        "  Progress goes to standard error: on a terminal one line drawn over and over,\n"
        "  otherwise a line a meter as it ends. Ctrl+C, SIGTERM or SIGHUP end the read\n"
        "  after its current record (a modem dial at once), write what was read, hang\n"
        "  up and exit with 130, 143 or 129; a second signal while it ends cuts the\n"
        "  hang-up pause and the tries short, and what was read is still written.\n"
        "  Exit codes: 0 all read; 1 some meters or records unanswered; 2 usage error,\n"
        "  a period not yet begun, or --out cannot be used (not writable, another\n"
        "  batch writing into it); 3 the line could not be opened or was lost; 4 read,\n"
        "  not kept: the history could not keep a read; 5 a file could not be\n"
        "  written; 130, 143, 129 interrupted. When several apply, the first of\n"
        "  130/143/129, 3, 5, 4, 1 wins.\n");
}
