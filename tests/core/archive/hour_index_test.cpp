/*
 * Checks the numbering of archive hours and what is derived from it: the slot's label, its four
 * digits, the length of a month and the slot of the last complete hour. A slot is ((month - 1) *
 * 31 + day - 1) * 24 + hour, the same in every year. HourIndexOf is that plain formula, while
 * HourIndexAt takes a full date and so can tell where a month really ends.
 */
#include "archive/hour_index.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

// The label is worked back from the index alone: 1591 is 66 days and 7 hours, and 66 is 2 * 31 +
// 4, so it reads 07:05-03. That is why hour 24 of 14 October and hour 0 of the 15th, both 7032,
// share one label.
TEST(HourIndex, IndexLabelAndDigitsOfAnHour)
{
    struct Case {
        int month, day, hour;
        int index;
        const char* label;
        const char* digits;
    } const cases[] = {
        {3, 5, 7, 1591, "07:05-03", "1591"},
        {1, 1, 0, 0, "00:01-01", "0000"},
        {1, 1, 7, 7, "07:01-01", "0007"},
        {12, 31, 23, 8927, "23:31-12", "8927"},
        // Hour 24 is hour 0 of the next day; after 31 December comes month 13.
        {12, 31, 24, 8928, "00:01-13", "8928"},
        {2, 28, 24, 1416, "00:29-02", "1416"},
        {10, 14, 0, 7008, "00:14-10", "7008"},
        {10, 14, 24, 7032, "00:15-10", "7032"},
        {10, 15, 0, 7032, "00:15-10", "7032"},
        {11, 30, 10, 8146, "10:30-11", "8146"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.month << "/" << c.day << " hour " << c.hour);
        EXPECT_EQ(HourIndexOf(c.month, c.day, c.hour), c.index);
        EXPECT_EQ(HourIndexLabel(c.index), QString::fromLatin1(c.label));
        const std::array<int, 4> digits = IndexDigits(c.index);
        // The expected values are the characters themselves, so IndexDigits has to return
        // character codes and not the numbers 0 to 9. Short indexes are padded with '0' on the
        // left: 7 gives "0007".
        const std::array<int, 4> expected = {c.digits[0], c.digits[1], c.digits[2], c.digits[3]};
        EXPECT_EQ(digits, expected);
    }
}

// A read's hour 24 of a month's last day is asked at the next month's first
// hour, the slot the meter writes it in; on any other day it is the next
// day's hour 0, as the slot formula gives.
TEST(HourIndex, TheHourAfterAMonthsLastDayIsTheNextMonthsFirst)
{
    // For 30 April the plain formula would give 2952, the slot of a 31 April; the answer wanted is
    // 2976, hour 0 of 1 May. After 31 December the index starts again at 0 instead of reaching
    // 8928.
    struct Case {
        QDate date;
        int hour;
        int index;
        const char* label;
    } const cases[] = {
        {QDate(2015, 4, 30), 24, 2976, "00:01-05"},
        {QDate(2015, 2, 28), 24, 1488, "00:01-03"}, // a common year
        {QDate(2016, 2, 28), 24, 1416, "00:29-02"}, // a leap year
        {QDate(2016, 2, 29), 24, 1488, "00:01-03"},
        {QDate(2014, 12, 31), 24, 0, "00:01-01"},
        {QDate(2014, 10, 14), 24, 7032, "00:15-10"},
        {QDate(2014, 10, 14), 5, 7013, "05:14-10"},
        {QDate(2015, 4, 30), 23, 2951, "23:30-04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.date.toString(Qt::ISODate).toStdString() << " hour " << c.hour);
        EXPECT_EQ(HourIndexAt(c.date, c.hour), c.index);
        EXPECT_EQ(HourIndexLabel(HourIndexAt(c.date, c.hour)), QString::fromLatin1(c.label));
    }
}

TEST(HourIndex, MonthLengthHoursAndTableRows)
{
    // Hours are days * 24 and rows are days + 3, so 28 days give 672 and 31. The years 1900, 2000
    // and 2100 pin the century rule: of these only 2000 has a 29 February.
    struct Case {
        int year, month, days, hours, rows;
    } const cases[] = {
        {2015, 1, 31, 744, 34}, {2015, 2, 28, 672, 31}, {2016, 2, 29, 696, 32},
        {2014, 4, 30, 720, 33}, {2014, 12, 31, 744, 34},
        {1900, 2, 28, 672, 31}, {2000, 2, 29, 696, 32}, {2100, 2, 28, 672, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
        const int days = DaysInMonthOf(c.year, c.month);
        EXPECT_EQ(days, c.days);
        EXPECT_EQ(HoursInMonth(days), c.hours);
        EXPECT_EQ(StatisticsRowCount(days), c.rows);
    }
}

TEST(HourIndex, NowIsTheHourBeforeThePresentAndWrapsOnNewYear)
{
    EXPECT_EQ(NowHourIndexOf(QDateTime(QDate(2015, 10, 14), QTime(10, 30))), 7017);
    EXPECT_EQ(NowHourIndexOf(QDateTime(QDate(2015, 10, 14), QTime(0, 0))), 7007);
    // During the first hour of the year the present slot is 0, and one less than that wraps in 16
    // unsigned bits to 65535. One second later, at 01:00, hour 0 is complete and the result is 0.
    EXPECT_EQ(NowHourIndexOf(QDateTime(QDate(2016, 1, 1), QTime(0, 59, 59))), 65535);
    EXPECT_EQ(NowHourIndexOf(QDateTime(QDate(2016, 1, 1), QTime(1, 0))), 0);
}
