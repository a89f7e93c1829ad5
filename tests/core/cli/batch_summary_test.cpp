#include "cli/batch_summary.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

MeterOutcome Outcome(const char* serial, int answered, int asked, const char* failure = "", bool interrupted = false)
{
    MeterOutcome outcome;
    outcome.target = QStringLiteral("3");
    outcome.serial = QString::fromUtf8(serial);
    outcome.failure = QString::fromUtf8(failure);
    outcome.interrupted = interrupted;
    outcome.answered = answered;
    outcome.asked = asked;
    return outcome;
}

struct StatusCase {
    MeterOutcome outcome;
    const char* status;
    bool full;
};

class StatusTest : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusTest, NamesHowTheReadEnded)
{
    EXPECT_EQ(StatusOf(GetParam().outcome), QString::fromUtf8(GetParam().status));
    EXPECT_EQ(FullyRead(GetParam().outcome), GetParam().full);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, StatusTest,
    testing::Values(StatusCase{Outcome("12345", 25, 25), "ok", true},
                    StatusCase{Outcome("12345", 24, 25), "частично", false},
                    StatusCase{Outcome("12345", 0, 25), "нет ответа", false},
                    StatusCase{Outcome("", 0, 25), "нет ответа", false},
                    StatusCase{Outcome("", 0, 25, "модем не соединился"), "модем не соединился", false},
                    StatusCase{Outcome("12345", 3, 25, "Ошибка чтения из порта"), "Ошибка чтения из порта", false},
                    StatusCase{Outcome("12345", 10, 25, "", true), "прервано", false},
                    StatusCase{Outcome("12345", 0, 0), "нет ответа", false}));

TEST(SummaryTest, LinesAreQuotedCsvThatReadsBack)
{
    MeterOutcome outcome = Outcome("12301", 24, 25);
    outcome.target = QStringLiteral("+7 916, ext \"2\"");
    outcome.totalVolume = QStringLiteral("123.456");
    outcome.totalTime = QStringLiteral("23.15");
    const QByteArray line = SummaryLine(outcome);
    EXPECT_EQ(line, QByteArray("\"+7 916, ext \"\"2\"\"\",12301,\xD1\x87\xD0\xB0\xD1\x81\xD1\x82\xD0\xB8\xD1\x87\xD0\xBD\xD0\xBE,24,25,123.456,23.15\r\n"));

    const QByteArray file = SummaryFile({line, SummaryLine(Outcome("12302", 25, 25))});
    EXPECT_TRUE(file.startsWith("\xEF\xBB\xBF"));
    const QMap<QString, QStringList> back = ParseSummary(file);
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back.value(outcome.target),
              (QStringList{outcome.target, "12301", "частично", "24", "25", "123.456", "23.15"}));
    EXPECT_EQ(back.value(QStringLiteral("3")).value(2), QStringLiteral("ok"));
}

TEST(SummaryTest, FileNames)
{
    const ReadPeriod day{true, QDate(2014, 10, 14), 5};
    const ReadPeriod month{false, QDate(2014, 10, 1), 0};
    EXPECT_EQ(MeterFileName(QStringLiteral("12301"), day), QStringLiteral("12301_2014-10-14T05.csv"));
    EXPECT_EQ(MeterFileName(QStringLiteral("  123"), month), QStringLiteral("123_2014-10-01.csv"));
    // A serial number comes from the meter: nothing else reaches a path.
    EXPECT_EQ(MeterFileName(QStringLiteral("../x"), month), QString());
    EXPECT_EQ(MeterFileName(QStringLiteral("1/2"), month), QString());
    EXPECT_EQ(MeterFileName(QString(), month), QString());
}

TEST(SummaryTest, ExitCodes)
{
    EXPECT_EQ(ExitCodeOf(false, false, true), 0);
    EXPECT_EQ(ExitCodeOf(false, false, false), 1);
    EXPECT_EQ(ExitCodeOf(false, true, false), 3);
    EXPECT_EQ(ExitCodeOf(true, true, false), 130);
    EXPECT_EQ(ExitCodeOf(true, false, true), 130);
}

TEST(SummaryTest, TimeLeft)
{
    EXPECT_EQ(TimeLeftText(0), QStringLiteral("0:00"));
    EXPECT_EQ(TimeLeftText(65), QStringLiteral("1:05"));
    EXPECT_EQ(TimeLeftText(3723), QStringLiteral("1:02:03"));
    EXPECT_EQ(TimeLeftText(-4), QStringLiteral("0:00"));
}

} // namespace
