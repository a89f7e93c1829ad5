/*
 * Checks how a meter's answer becomes part of a file name. The raw serial answer is first turned
 * into the text to show, and that text into what a name may hold, which is empty when it does not
 * qualify. MeterFileName then joins the serial, the meter's place, the period and the direction,
 * and avoids the names already taken. The last tests cover the place tags and the names of the
 * batch summary.
 */
#include "cli/batch_files.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

// In day mode the names show the hour, as in T00 or T05; the month period has an hour field as
// well, but its names stop at the date.
const ReadPeriod Day{true, QDate(2014, 10, 14), 0};
const ReadPeriod DayFrom5{true, QDate(2014, 10, 14), 5};
const ReadPeriod October{false, QDate(2014, 10, 1), 0};

struct SerialCase {
    const char* answer;
    const char* shown;
    // Empty when the serial must not be used in a file name, though it is still shown.
    const char* forName;
};

class SerialTest : public testing::TestWithParam<SerialCase> {};

TEST_P(SerialTest, ShowsTheAnswerAndNamesFilesOnlyByWholeNumbersOfEightDigits)
{
    // strlen stops at the first zero byte, so an answer padded with zeros cannot be a row of this
    // table and has its own test below.
    const QString shown = SerialShown(QString::fromLatin1(GetParam().answer, qsizetype(std::strlen(GetParam().answer))));
    EXPECT_EQ(shown, QString::fromLatin1(GetParam().shown));
    EXPECT_EQ(SerialForName(shown), QString::fromLatin1(GetParam().forName));
}

// The limit counts the digits of the number written out: 2.0001e4 is 20001 and passes, 99999999
// just fits, and 1e8 would need nine digits.
INSTANTIATE_TEST_SUITE_P(
    Answers, SerialTest,
    testing::Values(SerialCase{" 20001.0", "20001", "20001"}, SerialCase{"     123", "123", "123"},
                    SerialCase{"2.0001e4", "20001", "20001"}, SerialCase{"99999999", "99999999", "99999999"},
                    SerialCase{"     0.0", "0", "0"},
                    // Not whole, too long, negative, or no number at all: shown as answered.
                    SerialCase{"   9e307", "9e307", ""}, SerialCase{"     1e8", "1e8", ""},
                    SerialCase{"123456789", "123456789", ""}, SerialCase{"    -5.0", "-5.0", ""},
                    SerialCase{"    12.5", "12.5", ""}, SerialCase{"20a02.0", "20a02.0", ""},
                    SerialCase{"../x", "../x", ""}, SerialCase{"", "", ""}));

TEST(SerialTest, AZeroByteEndsTheAnswer)
{
    // The length of 8 is given because fromLatin1 would otherwise stop at the first zero; three
    // digits and five zeros make up the eight.
    EXPECT_EQ(SerialShown(QString::fromLatin1("123\0\0\0\0\0", 8)), QStringLiteral("123"));
    EXPECT_EQ(SerialShown(QString::fromLatin1("9e307\0\0\0", 8)), QStringLiteral("9e307"));
}

struct NameCase {
    const char* name;
    const char* serial;
    const char* place;
    ReadPeriod period;
    bool reverse;
    QSet<QString> taken;
    const char* file;
    TableFormat format = TableFormat::Csv;
};

class MeterFileTest : public testing::TestWithParam<NameCase> {};

TEST_P(MeterFileTest, NamesTheMetersTable)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(MeterFileName(QString::fromLatin1(c.serial), QString::fromLatin1(c.place), c.period, c.reverse, c.taken,
                            c.format),
              QString::fromLatin1(c.file));
}

// When 20001_2014-10-01.csv is taken, the place goes between serial and date:
// 20001_addr02_2014-10-01.csv. A taken name of the other direction or with another extension does
// not clash. When the serial cannot be used, the place stands in for it, so 9e307 gives
// addr02_2014-10-01.csv.
INSTANTIATE_TEST_SUITE_P(
    Names, MeterFileTest,
    testing::Values(
        NameCase{"Serial", "20001", "addr01", Day, false, {}, "20001_2014-10-14T00.csv"},
        NameCase{"Reverse", "20001", "addr01", DayFrom5, true, {}, "20001_2014-10-14T05_reverse.csv"},
        NameCase{"Month", "123", "addr01", October, false, {}, "123_2014-10-01.csv"},
        NameCase{"SerialOfAnotherMeter", "20001", "addr02", October, false, {"20001_2014-10-01.csv"},
                 "20001_addr02_2014-10-01.csv"},
        NameCase{"SerialOfAnotherMetersOtherDirection", "20001", "addr02", Day, false,
                 {"20001_2014-10-14T00_reverse.csv"}, "20001_2014-10-14T00.csv"},
        NameCase{"HugeSerial", "9e307", "addr02", October, false, {}, "addr02_2014-10-01.csv"},
        NameCase{"NoSerial", "", "tel_89161234567", October, true, {}, "tel_89161234567_2014-10-01_reverse.csv"},
        NameCase{"SerialThatReachesOut", "../../etc/x", "addr03", Day, false, {}, "addr03_2014-10-14T00.csv"},
        NameCase{"SerialOfAnotherNumber", "20101", "tel_102", Day, false, {"20101_2014-10-14T00.csv"},
                 "20101_tel_102_2014-10-14T00.csv"},
        NameCase{"Workbook", "20001", "addr01", Day, false, {}, "20001_2014-10-14T00.xlsx", TableFormat::Xlsx},
        NameCase{"WorkbookOfAnotherMeter", "20001", "addr02", Day, false, {"20001_2014-10-14T00.xlsx"},
                 "20001_addr02_2014-10-14T00.xlsx", TableFormat::Xlsx},
        NameCase{"WorkbookBesideAnotherMetersCsv", "20001", "addr02", Day, false, {"20001_2014-10-14T00.csv"},
                 "20001_2014-10-14T00.xlsx", TableFormat::Xlsx}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlaceTagTest, NamesTheAddressOrNumberAndNeverLeavesTheFolder)
{
    EXPECT_EQ(AddressTag(7), QStringLiteral("addr07"));
    EXPECT_EQ(AddressTag(31), QStringLiteral("addr31"));
    EXPECT_EQ(NumberTag(QStringLiteral("89161234567")), QStringLiteral("tel_89161234567"));
    EXPECT_EQ(NumberTag(QStringLiteral("+7*31#,1")), QStringLiteral("tel_+7*31#,1"));
    EXPECT_EQ(NumberTag(QStringLiteral("../x")), QStringLiteral("tel_..%2Fx"));
    // Two numbers that differ stay apart.
    EXPECT_EQ(NumberTag(QStringLiteral("8 916")), QStringLiteral("tel_8%20916"));
    // A space becomes %20 rather than an underscore; otherwise 8 916 and 8_916 would both give
    // tel_8_916.
    EXPECT_EQ(NumberTag(QStringLiteral("8_916")), QStringLiteral("tel_8_916"));
}

TEST(SummaryNameTest, OnePerPeriodAndDirection)
{
    EXPECT_EQ(SummaryFileName(Day, false), QStringLiteral("summary_2014-10-14T00.csv"));
    EXPECT_EQ(SummaryFileName(DayFrom5, true), QStringLiteral("summary_2014-10-14T05_reverse.csv"));
    EXPECT_EQ(SummaryFileName(October, false), QStringLiteral("summary_2014-10-01.csv"));
    EXPECT_EQ(PeriodTag(October, true), QStringLiteral("2014-10-01_reverse"));
}

} // namespace
