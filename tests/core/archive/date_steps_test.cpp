/*
 * Checks how a date moves: by months, by one click of a year, month, day or hour spinner, and from
 * record to record of an archive read. The table tests start from a date and compare the new one,
 * the spinner tests also the positions returned with it. The read tests chain NextRecordPlace
 * through ReadIndexes, which turns each place into its slot number with HourIndexOf, so a wrong
 * step shows as a wrong number in the sequence.
 */
#include "archive/date_steps.h"
#include "archive/hour_index.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

#include <vector>

// GoogleTest finds this by argument-dependent lookup, so it has to stand in QDate's own namespace,
// the global one. With it a failed comparison prints 2015-02-28 instead of the object's raw bytes.
static void PrintTo(const QDate& date, std::ostream* out)
{
    *out << date.toString(Qt::ISODate).toStdString();
}

// The day is kept where the target month has it, otherwise it becomes that month's last day: 31
// March 2015 one month back is 28 February, not a day early in March. The steps of 12 and -12 hold
// a leap day to the same rule when it lands in a common year.
TEST(DateSteps, MonthStepKeepsTheDayClampedToTheMonth)
{
    struct Case {
        QDate from;
        int months;
        QDate to;
    } const cases[] = {
        {QDate(2015, 1, 31), 1, QDate(2015, 2, 28)},
        {QDate(2016, 1, 31), 1, QDate(2016, 2, 29)},
        {QDate(2015, 3, 31), -1, QDate(2015, 2, 28)},
        {QDate(2015, 5, 31), 1, QDate(2015, 6, 30)},
        {QDate(2014, 12, 15), 1, QDate(2015, 1, 15)},
        {QDate(2015, 1, 15), -1, QDate(2014, 12, 15)},
        {QDate(2016, 2, 29), 12, QDate(2017, 2, 28)},
        {QDate(2016, 2, 29), -12, QDate(2015, 2, 28)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddMonthsKeepingDay(c.from, c.months), c.to) << c.from.toString(Qt::ISODate).toStdString() << " " << c.months;
}

// A position above the shown number is one step forward, one below it is one step back. For the
// year an equal position also steps back, so 2100 against 2100 gives 2099. The position only gives
// the direction and the date does the moving: month position 13 against 12 turns 31 December 2014
// into 31 January 2015.
TEST(DateSteps, SpinnersStepByTheShownNumberAgainstTheirPosition)
{
    using Step = SpinnerStep (*)(QDate, int, int);
    // One function type for all three lets a single table and loop drive them; a change to one
    // signature stops the test from compiling.
    const Step year = YearSpinnerStep, month = MonthSpinnerStep, day = DaySpinnerStep;
    struct Case {
        const char* what;
        Step step;
        QDate from;
        int shown;
        int position;
        QDate to;
    } const cases[] = {
        {"year up", year, QDate(2014, 3, 5), 2014, 2015, QDate(2015, 3, 5)},
        {"year down", year, QDate(2014, 3, 5), 2014, 2013, QDate(2013, 3, 5)},
        // The day spinner moved the date into 2015 while the year spinner stayed
        // at 2014: its up-click to 2015 is not above the shown year.
        {"year position left behind", year, QDate(2015, 1, 1), 2015, 2015, QDate(2014, 1, 1)},
        {"year at the upper limit", year, QDate(2100, 6, 1), 2100, 2100, QDate(2099, 6, 1)},
        {"year at the lower limit", year, QDate(2000, 6, 1), 2000, 2000, QDate(1999, 6, 1)},
        {"year from a leap day", year, QDate(2016, 2, 29), 2016, 2017, QDate(2017, 2, 28)},
        {"month up to a shorter month", month, QDate(2015, 1, 31), 1, 2, QDate(2015, 2, 28)},
        {"month up in a leap year", month, QDate(2016, 1, 31), 1, 2, QDate(2016, 2, 29)},
        {"month down", month, QDate(2015, 5, 20), 5, 4, QDate(2015, 4, 20)},
        {"month up past December", month, QDate(2014, 12, 31), 12, 13, QDate(2015, 1, 31)},
        {"month down past January", month, QDate(2015, 1, 10), 1, 0, QDate(2014, 12, 10)},
        {"day up", day, QDate(2015, 6, 10), 10, 11, QDate(2015, 6, 11)},
        {"day down", day, QDate(2015, 6, 10), 10, 9, QDate(2015, 6, 9)},
        {"day up from a month's last day", day, QDate(2015, 2, 28), 28, 29, QDate(2015, 3, 1)},
        {"day up from 31 December", day, QDate(2014, 12, 31), 31, 32, QDate(2015, 1, 1)},
        {"day down from 1 March, leap year", day, QDate(2016, 3, 1), 1, 0, QDate(2016, 2, 29)},
        {"day down from 1 March, common year", day, QDate(2015, 3, 1), 1, 0, QDate(2015, 2, 28)},
        {"day down from 1 January", day, QDate(2015, 1, 1), 1, 0, QDate(2014, 12, 31)},
    };
    for (const Case& c : cases) {
        const SpinnerStep step = c.step(c.from, c.shown, c.position);
        EXPECT_EQ(step.date, c.to) << c.what;
        // The month and day spinners go back to the new month and day.
        EXPECT_EQ(step.monthPosition, c.to.month()) << c.what;
        // A position outside the month must not survive the step: day position 32 after 31
        // December 2014 comes back as 1, with the month position at 1 too.
        EXPECT_EQ(step.dayPosition, c.to.day()) << c.what;
    }
}

// Only -1 and 24 leave the day: they become hour 23 of the day before and hour 0 of the day after.
// Positions 0 and 23 are the edges that must stay within the date.
TEST(DateSteps, HourSpinnerWrapsIntoTheNeighbouringDay)
{
    struct Case {
        const char* what;
        QDate from;
        int position;
        QDate to;
        int hour;
    } const cases[] = {
        {"past 23", QDate(2015, 6, 10), 24, QDate(2015, 6, 11), 0},
        {"past 23 on New Year's Eve", QDate(2014, 12, 31), 24, QDate(2015, 1, 1), 0},
        {"below 0", QDate(2015, 6, 10), -1, QDate(2015, 6, 9), 23},
        {"below 0 on 1 March", QDate(2016, 3, 1), -1, QDate(2016, 2, 29), 23},
        {"within the day", QDate(2015, 6, 10), 12, QDate(2015, 6, 10), 12},
        {"hour 0", QDate(2015, 6, 10), 0, QDate(2015, 6, 10), 0},
        {"hour 23", QDate(2015, 6, 10), 23, QDate(2015, 6, 10), 23},
    };
    for (const Case& c : cases) {
        const HourSpinnerStep step = HourStep(c.from, c.position);
        EXPECT_EQ(step.date, c.to) << c.what;
        EXPECT_EQ(step.hourPosition, c.hour) << c.what;
        EXPECT_EQ(step.monthPosition, c.to.month()) << c.what;
        EXPECT_EQ(step.dayPosition, c.to.day()) << c.what;
    }
}

// Walks a read the way its records follow each other and collects the slot of each. The place is a
// copy, so the caller's start is left alone. The last record's number also tells NextRecordPlace
// how to move: 24 goes hour by hour, 30 or 31 day by day at the same hour.
static std::vector<int> ReadIndexes(RecordPlace place, int lastRecordNo)
{
    std::vector<int> indexes;
    // Records count from 0 and the last one is included, so a last number of 24 gives 25 indexes.
    for (int record = 0; record <= lastRecordNo; ++record) {
        indexes.push_back(HourIndexOf(place.date.month(), place.date.day(), place.hour));
        place = NextRecordPlace(place, lastRecordNo);
    }
    return indexes;
}

// Slot 7008 is hour 0 of 14 October, ((10 - 1) * 31 + 13) * 24, and 7032 is its hour 24. The 25
// records end there without repeating a slot.
TEST(DateSteps, OneDayReadFromHourZeroCoversHours0To24)
{
    std::vector<int> expected;
    for (int index = 7008; index <= 7032; ++index)
        expected.push_back(index);
    EXPECT_EQ(ReadIndexes({QDate(2015, 10, 14), 0}, 24), expected);
}

TEST(DateSteps, OneDayReadFromHour5ReadsHour24AndNextDaysHour0)
{
    // Hours 5..24 of 14 October, then hours 0..4 of the 15th: 7032 twice.
    const std::vector<int> expected = {
        7013, 7014, 7015, 7016, 7017, 7018, 7019, 7020, 7021, 7022, 7023, 7024, 7025,
        7026, 7027, 7028, 7029, 7030, 7031, 7032, 7032, 7033, 7034, 7035, 7036,
    };
    EXPECT_EQ(ReadIndexes({QDate(2015, 10, 14), 5}, 24), expected);
}

TEST(DateSteps, OneMonthReadMovesByDaysIntoTheNextMonth)
{
    // September has 30 days: 31 records, the last on 1 October.
    const std::vector<int> indexes = ReadIndexes({QDate(2015, 9, 1), 7}, 30);
    ASSERT_EQ(indexes.size(), 31u);
    EXPECT_EQ(indexes.front(), 5959);
    // Records 29 and 30 are 30 September and 1 October, yet their slots lie 48 apart, not 24: each
    // month takes 31 days of slots, and the one for a 31 September is stepped over.
    EXPECT_EQ(indexes[29], 6655);
    EXPECT_EQ(indexes.back(), 6703);
    // A read from 10 December runs on into January, the year changing.
    const RecordPlace next = NextRecordPlace({QDate(2015, 12, 31), 3}, 31);
    EXPECT_EQ(next.date, QDate(2016, 1, 1));
    EXPECT_EQ(next.hour, 3);
}
