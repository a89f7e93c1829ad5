/*
 * Checks how the words of a history command become a HistoryCommand, or a UsageError when they do
 * not fit together. Args cuts a typed line into words, ParseHistoryCommand reads them, and the
 * tests compare the resulting fields or the whole error text.
 */
#include "cli/history_command.h"
#include "cli/read_command.h"

#include <gtest/gtest.h>

namespace {

// Blanks are the one separator and quotes mean nothing, so a value in these lines cannot contain a
// blank.
QStringList Args(const QString& line)
{
    return line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

TEST(HistoryCommandTest, OptionsAreRead)
{
    EXPECT_TRUE(IsHistoryCommand(Args("history")));
    // The command is the word itself; an option of the same name after another command does not
    // count.
    EXPECT_FALSE(IsHistoryCommand(Args("read --history")));

    const HistoryCommand list = ParseHistoryCommand(Args("history"));
    EXPECT_TRUE(list.serial.isEmpty());
    EXPECT_FALSE(list.from || list.to);

    const HistoryCommand hours = ParseHistoryCommand(
        Args("history --serial 20017 --from 2014-10-14 --to=2014-10-15T05 --csv out.csv --database postgresql://qlm@/qlm"));
    EXPECT_EQ(hours.serial, QStringLiteral("20017"));
    EXPECT_EQ(hours.from, HourPointOf(QDate(2014, 10, 14), 0));
    EXPECT_EQ(hours.to, HourPointOf(QDate(2014, 10, 15), 5));
    EXPECT_EQ(hours.csvFile, QStringLiteral("out.csv"));
    EXPECT_EQ(hours.database, QStringLiteral("postgresql://qlm@/qlm"));
    EXPECT_EQ(hours.csvDialect, CsvDialect::Rfc4180);
    EXPECT_EQ(ParseHistoryCommand(Args("history --csv-dialect ru")).csvDialect, CsvDialect::Russian);
    // A day without an hour is taken whole: --to means its hour 23, while --from above means hour
    // 0.
    EXPECT_EQ(ParseHistoryCommand(Args("history --serial 1 --to 2014-10-15")).to, HourPointOf(QDate(2014, 10, 15), 23));
    // Help wins over an unknown option that would otherwise be refused.
    EXPECT_TRUE(ParseHistoryCommand(Args("history --serial 1 --nonsense --help")).help);
}

TEST(HistoryCommandTest, MistakesAreUsageErrorsNamingTheOption)
{
    struct Case {
        const char* line;
        const char* message;
    };
    // Messages are compared in full, so a change of wording has to be made here too.
    const Case cases[] = {
        {"history --from 2014-10-14", "--from and --to need --serial"},
        {"history --serial 1 --from 2014-10-15 --to 2014-10-14", "--from lies after --to"},
        {"history --serial 1 --from 14.10.2014", "--from 14.10.2014: write it as YYYY-MM-DD or YYYY-MM-DDThh"},
        {"history --serial 1 --to 2014-02-30", "--to 2014-02-30: there is no such day"},
        {"history --serial 1 --from 2014-10-14T24", "--from 2014-10-14T24: the hour must lie in 00..23"},
        {"history --serial", "--serial needs a value"},
        {"history --serial=", "--serial needs a value"},
        {"history --serial 1 --serial 2", "--serial is given twice"},
        {"history --port /dev/ttyUSB0", "unknown option --port"},
        {"history 20017", "unexpected argument \"20017\""},
        {"history --csv-dialect semicolon",
         "--csv-dialect semicolon: give rfc4180 (for programs) or ru (for spreadsheets in Russian)"},
    };
    for (const Case& c : cases) {
        try {
            ParseHistoryCommand(Args(QString::fromUtf8(c.line)));
            // ADD_FAILURE lets the loop go on to the remaining cases.
            ADD_FAILURE() << c.line << ": accepted";
        } catch (const UsageError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message)) << c.line;
        }
    }
}

} // namespace
