/*
 * Checks how the words of the read and batch commands become one ReadCommand, and which words are
 * refused with a UsageError. Args cuts a typed line into words for ParseReadCommand, which handles
 * both commands; parsers for single values, such as links, durations and periods, are also called
 * directly. Accepted lines are compared field by field, including the defaults of options left
 * out. Refused ones sit in the UsageTest table, which asks for a one-line message naming the
 * argument at fault. Several limits show only when the two are read together, the last accepted
 * value in one test and the first refused one in the table.
 */
#include "cli/read_command.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Blanks separate the words and quotes mean nothing, so a value that holds a blank has to go
// straight to its own parser, as in the link tests.
QStringList Args(const char* line)
{
    return QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

TEST(CommandLineTest, ReadTakesEveryOption)
{
    // The value may follow its option as the next word or after "=", and --pdf=b.pdf stands among
    // the others to show that the two forms mix in one line.
    const ReadCommand line = ParseReadCommand(
        Args("read --port /dev/ttyUSB0 --day 2014-10-14T05 --address 7 --link 89161234567 --reverse --csv a.csv --pdf=b.pdf "
             "--xlsx c.xlsx --wait-ms 250 --db-timeout 5 --verify --redial 3"));
    EXPECT_EQ(line.command, ReadCommand::Command::Read);
    EXPECT_EQ(line.port.Text(), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_TRUE(line.period.dayMode);
    EXPECT_EQ(line.period.start, QDate(2014, 10, 14));
    EXPECT_EQ(line.period.hour, 5);
    EXPECT_EQ(line.address, 7);
    EXPECT_EQ(line.link.text, QStringLiteral("89161234567"));
    EXPECT_TRUE(line.reverse);
    EXPECT_EQ(line.csvFile, QStringLiteral("a.csv"));
    EXPECT_EQ(line.pdfFile, QStringLiteral("b.pdf"));
    EXPECT_EQ(line.xlsxFile, QStringLiteral("c.xlsx"));
    EXPECT_EQ(line.waitMs, 250);
    EXPECT_EQ(line.redials, 3);
    EXPECT_EQ(line.dbTimeoutSeconds, 5);
    EXPECT_TRUE(line.verify);
    // Without the option the database time-out is 30 seconds. The usage table refuses 0 and 3601.
    EXPECT_EQ(ParseReadCommand(Args("read --port p --day 2014-10-14")).dbTimeoutSeconds, 30);
}

TEST(CommandLineTest, ListeningForModemsTakesItsOptionsAndWaitsForTheModemIdPorts)
{
    // --port may be repeated, and the ports keep the order in which they were given. The backslash
    // is doubled for C++ alone; the pattern that arrives is IMEI=(\d+).
    const ReadCommand line = ParseReadCommand(
        Args("batch --listen 127.0.0.1:4059 --port modem-id:A --port modem-id:B --port /dev/ttyUSB0 --day 2014-10-14 "
             "--out d --addresses 1 --id-pattern IMEI=(\\d+) --heartbeat-hex fe01fe --wait-for 1m30s "
             "--register-timeout 5s --max-peers 50"));
    ASSERT_TRUE(line.listen);
    EXPECT_EQ(line.listen->address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(line.listen->port, 4059);
    EXPECT_EQ(line.listen->idPattern.pattern(), QStringLiteral("IMEI=(\\d+)"));
    EXPECT_EQ(line.listen->heartbeat, QByteArray::fromHex("fe01fe"));
    // 1m30s is 60 + 30 seconds, kept as 90000 ms.
    EXPECT_EQ(line.listen->waitForMs, 90000);
    EXPECT_EQ(line.listen->registerTimeoutMs, 5000);
    EXPECT_EQ(line.listen->maxPeers, 50);
    // The ids to wait for are taken from the modem-id ports, without their prefix. The serial
    // device in the same line adds none.
    EXPECT_EQ(line.listen->expectedIds, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(line.ports[1].kind, LineAddress::Kind::ModemId);

    // A lone number after --listen is the port, and 0 is accepted there, unlike 70000 in the usage
    // table.
    const ReadCommand defaults = ParseReadCommand(Args("read --port modem-id:M7 --day 2014-10-14 --listen 0 --serial 12345"));
    ASSERT_TRUE(defaults.listen);
    EXPECT_TRUE(defaults.listen->address.isEmpty()); // every interface
    EXPECT_EQ(defaults.listen->port, 0);
    EXPECT_EQ(defaults.listen->waitForMs, 10 * 60 * 1000);
    EXPECT_EQ(defaults.listen->registerTimeoutMs, 30 * 1000);
    EXPECT_EQ(defaults.listen->maxPeers, 200);
    EXPECT_TRUE(defaults.listen->heartbeat.isEmpty());
    EXPECT_EQ(defaults.serial, QStringLiteral("12345"));
    // Without --listen there are no listening settings at all, rather than a set of defaults, so
    // code has to test listen before using it.
    EXPECT_FALSE(ParseReadCommand(Args("read --port p --day 2014-10-14")).listen);
}

TEST(CommandLineTest, ListenAddressesDurationsAndHexAreReadAsWritten)
{
    // The brackets keep the colons of an IPv6 address apart from the one before the port, and are
    // not part of the result.
    EXPECT_EQ(ParseListenOption(QStringLiteral("[::1]:4059")).address, QStringLiteral("::1"));
    EXPECT_EQ(ParseListenOption(QStringLiteral("4059")).port, 4059);
    // A bare number counts as seconds, and units may follow one another, as in 1m30s. Zero, a
    // negative value, a fraction, a unit before its number and an empty text are refused. So is
    // 500ms, though --connect-timeout takes it: the two options have separate parsers.
    const struct {
        const char* text;
        int ms; // 0: refused
    } durations[] = {{"30s", 30000}, {"10m", 600000}, {"1h", 3600000}, {"1m30s", 90000}, {"45", 45000},
                     {"10min", 600000}, {"0", 0}, {"500ms", 0}, {"25h", 0}, {"m5", 0}, {"1.5m", 0}, {"", 0}, {"-5s", 0}};
    for (const auto& d : durations) {
        // An ms of 0 can stand for a refusal because zero itself is not an accepted duration.
        if (d.ms == 0) {
            EXPECT_THROW(ParseDurationOption(QStringLiteral("--wait-for"), QString::fromUtf8(d.text)), UsageError) << d.text;
        } else {
            EXPECT_EQ(ParseDurationOption(QStringLiteral("--wait-for"), QString::fromUtf8(d.text)), d.ms) << d.text;
        }
    }
    // Blanks between the bytes and the case of the digits make no difference.
    EXPECT_EQ(ParseHeartbeatHex(QStringLiteral("FE 01 fe")), QByteArray::fromHex("fe01fe"));
    EXPECT_THROW(ParseHeartbeatHex(QStringLiteral("zz")), UsageError);
    // 600 digits make 300 bytes. They are valid hex and even in number, so it is the length that
    // is refused.
    EXPECT_THROW(ParseHeartbeatHex(QString(600, QLatin1Char('a'))), UsageError);
}

TEST(CommandLineTest, ReadDefaults)
{
    // A month without a day starts on the 1st, and --month leaves dayMode false.
    const ReadCommand line = ParseReadCommand(Args("read --port=/tmp/p --month 2015-02"));
    EXPECT_FALSE(line.period.dayMode);
    EXPECT_EQ(line.period.start, QDate(2015, 2, 1));
    EXPECT_EQ(line.address, 1);
    // A read without --link gets the same text as --link direct.
    EXPECT_EQ(line.link.text, QStringLiteral("нет модема"));
    EXPECT_FALSE(line.reverse);
    EXPECT_TRUE(line.csvFile.isEmpty());
    EXPECT_TRUE(line.xlsxFile.isEmpty());
    EXPECT_FALSE(line.noHistory);
    EXPECT_TRUE(line.database.isEmpty());
    // -1 means the option was not given. It cannot be mistaken for a typed value, since the usage
    // table refuses --wait-ms 0 and --redial -1.
    EXPECT_EQ(line.waitMs, -1); // the setting's wait
    EXPECT_EQ(line.redials, -1); // the setting's redials
    EXPECT_EQ(line.csvDialect, CsvDialect::Rfc4180);
}

TEST(CommandLineTest, TheConnectTimeOutIsSecondsOrADurationWithItsUnit)
{
    // A bare number is in seconds and may have a fraction, so 2.5 gives 2500 ms. Blanks around the
    // number are allowed. 0.1 and 10min lie near the limits: the usage table refuses 50ms and
    // 11min.
    const struct {
        const char* value;
        int ms;
    } cases[] = {{"10", 10'000}, {"2.5", 2'500}, {"500ms", 500}, {"3s", 3'000}, {"1min", 60'000},
                 {"0.1", 100}, {"10min", 600'000}, {" 4 s", 4'000}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseConnectTimeoutMs(QString::fromUtf8(c.value)), c.ms) << c.value;
    // The default is ten seconds for read; the next check shows that batch takes the same option,
    // here after "=".
    EXPECT_EQ(ParseReadCommand(Args("read --port p --day 2014-10-14")).connectTimeoutMs, 10'000);
    EXPECT_EQ(ParseReadCommand(Args("batch --port p --day 2014-10-14 --out d --addresses 1 --connect-timeout=2s"))
                  .connectTimeoutMs,
              2'000);
}

TEST(CommandLineTest, ABatchTakesTheConnectionsAnEndpointServesAtOnce)
{
    // One connection at a time is the default. The usage table refuses 0 and 17, and refuses the
    // option for read altogether.
    EXPECT_EQ(ParseReadCommand(Args("batch --port p --day 2014-10-14 --out d --addresses 1")).maxConnections, 1);
    EXPECT_EQ(ParseReadCommand(Args("batch --port p --day 2014-10-14 --out d --addresses 1 --max-connections 4"))
                  .maxConnections,
              4);
}

TEST(CommandLineTest, BothCommandsTakeTheCsvDialect)
{
    // The names are matched with their case: the usage table refuses RU.
    EXPECT_EQ(ParseReadCommand(Args("read --port p --day 2014-10-14 --csv-dialect ru")).csvDialect, CsvDialect::Russian);
    EXPECT_EQ(ParseReadCommand(Args("read --port p --day 2014-10-14 --csv-dialect=rfc4180")).csvDialect,
              CsvDialect::Rfc4180);
    EXPECT_EQ(ParseReadCommand(Args("batch --port p --day 2014-10-14 --out d --addresses 1 --csv-dialect ru")).csvDialect,
              CsvDialect::Russian);
}

TEST(CommandLineTest, BothCommandsTakeTheHistoryOptions)
{
    for (const char* command : {"read --port p --day 2014-10-14", "batch --port p --day 2014-10-14 --out d --addresses 1"}) {
        const QString base = QString::fromUtf8(command);
        // The URI has an "=" of its own in its query, which has to stay part of the value when the
        // option and its value are separate words.
        const ReadCommand uri =
            ParseReadCommand(Args(qPrintable(base + QStringLiteral(" --database postgresql://qlm@/qlm?host=/run/postgresql"))));
        EXPECT_EQ(uri.database, QStringLiteral("postgresql://qlm@/qlm?host=/run/postgresql")) << command;
        EXPECT_FALSE(uri.noHistory);
        EXPECT_EQ(ParseReadCommand(Args(qPrintable(base + QStringLiteral(" --database=/tmp/h.sqlite")))).database,
                  QStringLiteral("/tmp/h.sqlite"));
        // --no-history is tried alone because the usage table refuses it together with --database
        // or --db-timeout.
        EXPECT_TRUE(ParseReadCommand(Args(qPrintable(base + QStringLiteral(" --no-history")))).noHistory) << command;
    }
}

TEST(CommandLineTest, BatchOverABusAndOverThePhoneBook)
{
    // The address list mixes a range with a single number: 1-3,7 becomes 1, 2, 3, 7.
    const ReadCommand bus = ParseReadCommand(Args("batch --port /tmp/p --month 2014-10-10 --out d --addresses 1-3,7 --resume"));
    EXPECT_EQ(bus.command, ReadCommand::Command::Batch);
    // A day given with --month is kept as the start and not moved back to the 1st.
    EXPECT_EQ(bus.period.start, QDate(2014, 10, 10));
    EXPECT_EQ(bus.outDir, QStringLiteral("d"));
    EXPECT_EQ(bus.addresses, (QList<int>{1, 2, 3, 7}));
    EXPECT_FALSE(bus.phoneBook);
    EXPECT_TRUE(bus.resume);
    EXPECT_EQ(bus.format, TableFormat::Csv);
    // 60000 is the largest wait accepted; the usage table refuses 60001.
    EXPECT_EQ(ParseReadCommand(Args("batch --port /tmp/p --month 2014-10 --out d --addresses 1 --wait-ms=60000")).waitMs,
              60000);
    EXPECT_EQ(ParseReadCommand(Args("batch --port /tmp/p --month 2014-10 --out d --addresses 1 --format xlsx")).format,
              TableFormat::Xlsx);
    EXPECT_EQ(ParseReadCommand(Args("batch --port /tmp/p --month 2014-10 --out d --addresses 1 --format=csv")).format,
              TableFormat::Csv);

    // The value of --phonebook is optional. The next word, --out, is an option and not a file
    // name, so the book is on and the file stays empty, which tells it apart from a book named on
    // the command line.
    const ReadCommand own = ParseReadCommand(Args("batch --port /tmp/p --day 2014-10-14 --phonebook --out d"));
    EXPECT_TRUE(own.phoneBook);
    EXPECT_TRUE(own.phoneBookFile.isEmpty());
    const ReadCommand file = ParseReadCommand(Args("batch --port /tmp/p --day 2014-10-14 --phonebook book.txt --out d"));
    EXPECT_EQ(file.phoneBookFile, QStringLiteral("book.txt"));
}

TEST(CommandLineTest, LinkTexts)
{
    // The words direct and gprs are replaced by the texts for those links, so code that needs the
    // kind has to look at kind and not compare text with what was typed.
    EXPECT_EQ(ParseLinkOption(QStringLiteral("direct")).text, QStringLiteral("нет модема"));
    EXPECT_EQ(ParseLinkOption(QStringLiteral("direct")).kind, LinkKind::Direct);
    EXPECT_EQ(ParseLinkOption(QStringLiteral("gprs")).text, QStringLiteral("модем GPRS(TCP/IP)"));
    EXPECT_EQ(ParseLinkOption(QStringLiteral("gprs")).kind, LinkKind::Gprs);
    EXPECT_EQ(ParseLinkOption(QStringLiteral("+7916,123")).text, QStringLiteral("+7916,123"));
    // Dialled as the link box dials it: the note is shown, never dialled.
    const LinkChoice noted = ParseLinkOption(QStringLiteral("8 (916) 123-45-67 Иванов"));
    EXPECT_EQ(noted.text, QStringLiteral("8 (916) 123-45-67 Иванов"));
    EXPECT_EQ(noted.kind, LinkKind::Dialled);
    // Number() leaves out the blanks, brackets and hyphens as well as the note, while text keeps
    // what was typed.
    EXPECT_EQ(noted.Number(), QStringLiteral("89161234567"));
}

TEST(CommandLineTest, ALinkThatCannotBeDialledIsAUsageError)
{
    // Each problem is a part of the message to look for. In the first row the digits and the blank
    // pass, and "n" is the first character refused. U+010D has the low byte 0x0D, so cutting it to
    // eight bits would turn it into a carriage return in front of ATZ. U+0430 is a Cyrillic letter
    // that looks like a Latin a. The sixteen digits exceed the limit of 12. The last row is the
    // text shown for a direct link, which is not accepted as a value: the option wants direct.
    const struct {
        QString value;
        QString problem;
    } cases[] = {
        {QStringLiteral("101 2nd floor"), QStringLiteral("знак \"n\"")},
        {QStringLiteral("101\u010DATZ"), QStringLiteral("знак \"\u010D\"")},
        {QStringLiteral("10\u0430"), QStringLiteral("знак \"\u0430\"")},
        {QStringLiteral("1234567890123456"), QStringLiteral("не больше 12 знаков")},
        {QString(), QStringLiteral("Не указан номер")},
        {QStringLiteral("нет модема"), QStringLiteral("знак \"н\"")},
    };
    for (const auto& c : cases) {
        // Adds the value to the report of a failure further down, where the message alone may not
        // tell which row it was.
        SCOPED_TRACE(c.value.toStdString());
        try {
            ParseLinkOption(c.value);
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& error) {
            // The message begins with the option and the value as given, also for the empty one,
            // where the colon follows the blank directly.
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("--link ") + c.value + QStringLiteral(": ")))
                << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(c.problem)) << error.message().toStdString();
        }
    }
}

TEST(CommandLineTest, HelpNeedsNothingElse)
{
    EXPECT_TRUE(ParseReadCommand(Args("batch --help")).help);
    // Help is honoured even though the line has an unknown option and no period.
    EXPECT_TRUE(ParseReadCommand(Args("read --port x --bogus --help")).help);
    // An option added to the parser does not show up here by itself; it has to be added to this
    // list as well.
    for (const char* option : {"--port", "--day", "--month", "--address", "--link", "--reverse", "--csv", "--pdf", "--out",
                               "--addresses", "--phonebook", "--resume", "--wait-ms", "--db-timeout", "--verify", "--redial"})
        EXPECT_TRUE(ReadCommandHelp().contains(QLatin1String(option))) << option;
}

// The option chooses the parser, ParseDayPeriod or ParseMonthPeriod, and the last three fields are
// what the parser has to return.
struct PeriodCase {
    const char* option;
    const char* value;
    bool dayMode;
    QDate start;
    int hour;
};

class PeriodTest : public testing::TestWithParam<PeriodCase> {};

TEST_P(PeriodTest, StartsWhereItSays)
{
    const PeriodCase& c = GetParam();
    // Wrapping both sides in QLatin1String compares the characters; two plain const char* would
    // compare addresses.
    const ReadPeriod period = QLatin1String(c.option) == QLatin1String("--day") ? ParseDayPeriod(QString::fromUtf8(c.value))
                                                                               : ParseMonthPeriod(QString::fromUtf8(c.value));
    EXPECT_EQ(period.dayMode, c.dayMode);
    EXPECT_EQ(period.start, c.start);
    EXPECT_EQ(period.hour, c.hour);
}

// The hour is 0 unless the value gives one, and 23 is the last that passes, since the usage table
// refuses T24. 29 February is accepted in 2016, a leap year, and refused in 2015. --month takes
// the 31st as a start although the next month may be shorter.
INSTANTIATE_TEST_SUITE_P(Periods, PeriodTest,
                         testing::Values(PeriodCase{"--day", "2014-10-14", true, QDate(2014, 10, 14), 0},
                                         PeriodCase{"--day", "2014-10-14T23", true, QDate(2014, 10, 14), 23},
                                         PeriodCase{"--day", "2016-02-29T00", true, QDate(2016, 2, 29), 0},
                                         PeriodCase{"--month", "2015-02", false, QDate(2015, 2, 1), 0},
                                         PeriodCase{"--month", "2014-12-31", false, QDate(2014, 12, 31), 0}));

// The line is a whole command, and named is a piece of text the error has to contain, not the full
// message.
struct UsageCase {
    const char* line;
    const char* named; // the one-line message names the bad argument
};

class UsageTest : public testing::TestWithParam<UsageCase> {};

TEST_P(UsageTest, IsRefusedWithTheArgumentNamed)
{
    try {
        ParseReadCommand(Args(GetParam().line));
        // FAIL leaves the test at once. It does not throw a UsageError, so the handler below sees
        // just what the parser threw.
        FAIL() << "accepted: " << GetParam().line;
    } catch (const UsageError& error) {
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(GetParam().named))) << error.message().toStdString();
        // The message has to fit on one line, so a parser error of several lines must not be
        // passed on as it is.
        EXPECT_FALSE(error.message().contains(QLatin1Char('\n')));
    }
}

// The rows fall into groups: values out of range or badly written, options that belong to the
// other command, options given twice, missing ones, and pairs that exclude each other. In "--port
// --day" the word after --port is an option, so the port counts as missing. An odd number of hex
// digits, as in fe0, makes no whole byte. --serial names a single meter, so it is refused with two
// ports or with addresses 1-3. --listen and modem-id ports need each other, and either alone is an
// error.
INSTANTIATE_TEST_SUITE_P(
    Arguments, UsageTest,
    testing::Values(UsageCase{"read --port p --month 2014-13", "2014-13"},
                    UsageCase{"read --port p --month 2014-00", "2014-00"},
                    UsageCase{"read --port p --day 2015-02-29", "2015-02-29"},
                    UsageCase{"read --port p --day 2014-10-14T24", "2014-10-14T24"},
                    UsageCase{"read --port p --day 14.10.2014", "14.10.2014"},
                    UsageCase{"read --port p --day 1999-10-14", "1999-10-14"},
                    UsageCase{"read --port p --day 2014-10-14 --address 40", "40"},
                    UsageCase{"read --port p --day 2014-10-14 --address x", "\"x\""},
                    UsageCase{"read --port p --day 2014-10-14 --link mode", "mode"},
                    UsageCase{"read --port p --day 2014-10-14 --speed 9600", "--speed"},
                    UsageCase{"read --port p --day 2014-10-14 --out d", "--out"},
                    UsageCase{"read --port p --day 2014-10-14 stray", "stray"},
                    UsageCase{"read --port p --day 2014-10-14 --reverse=yes", "--reverse"},
                    UsageCase{"read --port p --day 2014-10-14 --day 2014-10-15", "--day"},
                    UsageCase{"read --port p --day 2014-10-14 --month 2014-10", "--month"},
                    UsageCase{"read --day 2014-10-14", "--port"},
                    UsageCase{"read --port p", "--month"},
                    UsageCase{"read --port --day 2014-10-14", "--port"},
                    UsageCase{"batch --port p --day 2014-10-14 --addresses 1-5", "--out"},
                    UsageCase{"batch --port p --day 2014-10-14 --out d", "--phonebook"},
                    UsageCase{"batch --port p --day 2014-10-14 --out d --addresses 1,40", "40"},
                    UsageCase{"batch --port p --day 2014-10-14 --out d --addresses 1 --phonebook", "--addresses"},
                    UsageCase{"batch --port p --day 2014-10-14 --out d --addresses 1 --address 2", "--address"},
                    UsageCase{"batch --port p --day 2014-10-14 --out d --phonebook --link gprs", "--link"},
                    UsageCase{"batch --port p --day 2014-10-14 --out d --addresses 1 --csv x", "--csv"},
                    UsageCase{"batch --port p --day 2014-10-14 --out d --addresses 1 --format ods", "ods"},
                    UsageCase{"batch --port p --day 2014-10-14 --out d --addresses 1 --xlsx x", "--xlsx"},
                    UsageCase{"read --port p --day 2014-10-14 --format xlsx", "--format"},
                    UsageCase{"read --port p --day 2014-10-14 --no-history --database h.sqlite", "--no-history"},
                    UsageCase{"read --port p --day 2014-10-14 --no-history=yes", "--no-history"},
                    UsageCase{"batch --port p --day 2014-10-14 --out d --addresses 1 --database", "--database"},
                    UsageCase{"read --port p --day 2014-10-14 --database=", "--database"},
                    UsageCase{"read --port p --day 2014-10-14 --wait-ms 0", "--wait-ms 0"},
                    UsageCase{"read --port p --day 2014-10-14 --wait-ms 60001", "60001"},
                    UsageCase{"read --port p --day 2014-10-14 --wait-ms 1.5", "1.5"},
                    UsageCase{"read --port p --day 2014-10-14 --redial 10", "--redial 10"},
                    UsageCase{"batch --port p --day 2014-10-14 --out d --phonebook --redial -1", "-1"},
                    UsageCase{"read --port p --day 2014-10-14 --db-timeout 0", "--db-timeout 0"},
                    UsageCase{"batch --port p --day 2014-10-14 --out d --addresses 1 --db-timeout 3601", "3601"},
                    UsageCase{"read --port p --day 2014-10-14 --no-history --db-timeout 5", "--no-history"},
                    UsageCase{"batch --port p --day 2014-10-14 --out d --addresses 1 --wait-ms", "--wait-ms"},
                    UsageCase{"read --port p --day 2014-10-14 --connect-timeout 50ms", "50ms"},
                    UsageCase{"read --port p --day 2014-10-14 --connect-timeout 11min", "11min"},
                    UsageCase{"read --port p --day 2014-10-14 --connect-timeout 10sec", "10sec"},
                    UsageCase{"read --port p --day 2014-10-14 --connect-timeout -5", "-5"},
                    UsageCase{"read --port p --day 2014-10-14 --connect-timeout", "--connect-timeout"},
                    UsageCase{"read --port p --day 2014-10-14 --max-connections 2", "--max-connections"},
                    UsageCase{"batch --port p --day 2014-10-14 --out d --addresses 1 --max-connections 0", "0"},
                    UsageCase{"batch --port p --day 2014-10-14 --out d --addresses 1 --max-connections 17", "17"},
                    UsageCase{"read --port p --day 2014-10-14 --csv-dialect excel", "--csv-dialect excel"},
                    UsageCase{"read --port p --day 2014-10-14 --csv-dialect RU", "RU"},
                    UsageCase{"read --port p --day 2014-10-14 --csv-dialect", "--csv-dialect"},
                    UsageCase{"read --port p --day 2014-10-14 --csv-dialect ru --csv-dialect ru", "--csv-dialect"},
                    UsageCase{"read --port modem-id:A --day 2014-10-14", "--listen"},
                    UsageCase{"read --port p --day 2014-10-14 --listen 4059", "modem-id"},
                    UsageCase{"read --port p --day 2014-10-14 --wait-for 1m", "--wait-for goes with --listen"},
                    UsageCase{"read --port modem-id:A --day 2014-10-14 --listen host:port", "host:port"},
                    UsageCase{"read --port modem-id:A --day 2014-10-14 --listen 70000", "70000"},
                    UsageCase{"read --port modem-id:A --day 2014-10-14 --listen 1 --id-pattern (x", "(x"},
                    UsageCase{"read --port modem-id:A --day 2014-10-14 --listen 1 --heartbeat-hex fe0", "fe0"},
                    UsageCase{"read --port modem-id:A --day 2014-10-14 --listen 1 --wait-for 10x", "10x"},
                    UsageCase{"read --port modem-id:A --day 2014-10-14 --listen 1 --register-timeout 0s", "0s"},
                    UsageCase{"read --port modem-id:A --day 2014-10-14 --listen 1 --max-peers 0", "--max-peers 0"},
                    UsageCase{"batch --port modem-id:A --port modem-id:B --day 2014-10-14 --out d --addresses 1 "
                              "--listen 1 --serial 12345",
                              "--serial"},
                    UsageCase{"batch --port p --day 2014-10-14 --out d --addresses 1-3 --serial 12345", "--serial"},
                    // A workbook has no dialect: the option would be ignored.
                    UsageCase{"batch --port p --day 2014-10-14 --out d --addresses 1 --format xlsx --csv-dialect ru",
                              "--csv-dialect"}));

} // namespace
