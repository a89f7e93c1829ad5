/*
 * Pins the exact texts that label archive rows: day and month records, the totals row and the
 * period column, including numbers too long for the usual eight characters.
 */
#include "archive/row_texts.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

TEST(RowTexts, DayReadLabelsRecordsByNumberInEightCharacters)
{
    // The label is the index plus one, padded on the left to eight characters; 100000000 takes
    // nine, as the width does not cut digits.
    EXPECT_EQ(DayRowLabel(0), QStringLiteral("       1"));
    EXPECT_EQ(DayRowLabel(23), QStringLiteral("      24"));
    EXPECT_EQ(DayRowLabel(99999999), QStringLiteral("100000000"));
}

TEST(RowTexts, MonthReadLabelsRecordsByDayAndMonth)
{
    // Three spaces replace the hour and its colon, so the label stays eight characters long.
    EXPECT_EQ(MonthRowLabel(QStringLiteral("07:05-03")), QStringLiteral("   05-03"));
    EXPECT_EQ(MonthRowLabel(QStringLiteral("00:01-13")), QStringLiteral("   01-13"));
    EXPECT_EQ(MonthRowLabel(QStringLiteral("23:31-12")), QStringLiteral("   31-12"));
}

TEST(RowTexts, TotalsLabelCountsThePeriods)
{
    struct Case {
        bool dayMode;
        int periods;
        const char* text;
    } const cases[] = {
        {true, 24, "За 24 ч "}, {true, 4, "За 04 ч "},   {false, 30, "За 30 дн"},
        {false, 10, "За 10 дн"}, {false, 0, "За 00 дн"}, {false, 123, "За 123 дн"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TotalsLabel(c.dayMode, c.periods), QString::fromUtf8(c.text)) << c.text;
}

TEST(RowTexts, PeriodTextPutsMinute59AfterEveryHour)
{
    EXPECT_EQ(PeriodText(QStringLiteral("00:14-10")), QStringLiteral("00:59 14-10"));
    EXPECT_EQ(PeriodText(QStringLiteral("23:31-12")), QStringLiteral("23:59 31-12"));
    EXPECT_EQ(PeriodText(QString::fromUtf8("ошибка")), QString::fromUtf8("ошибка"));
    // "59 " goes in after both colons, not just the first.
    EXPECT_EQ(PeriodText(QStringLiteral("a:b:")), QStringLiteral("a:59 b:59 "));
    EXPECT_EQ(PeriodText(QString()), QString());
}
