/*
 * Runs tables of hour ranges through the helpers that find a range's base, its last hour and the
 * steps between them, and through the check that refuses a range the archive cannot serve.
 */
#include "archive/hour_range.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

TEST(HourRange, TheBaseTheLastAndTheNextHourRunOnTheClock)
{
    // The base is the hour before the range's first, and the last is the first plus hours - 1.
    // From 30 April, hour 22, four hours are 22, 23, 0 and 1, so the last falls on 1 May.
    struct Case {
        const char* what;
        HourRange range;
        RecordPlace base;
        RecordPlace last;
    } const cases[] = {
        {"inside a day", {{2014, 10, 14}, 5, 3}, {{2014, 10, 14}, 4}, {{2014, 10, 14}, 7}},
        {"from midnight", {{2014, 10, 15}, 0, 2}, {{2014, 10, 14}, 23}, {{2014, 10, 15}, 1}},
        {"over a month's end", {{2014, 4, 30}, 22, 4}, {{2014, 4, 30}, 21}, {{2014, 5, 1}, 1}},
        {"from New Year", {{2015, 1, 1}, 0, 1}, {{2014, 12, 31}, 23}, {{2015, 1, 1}, 0}},
        {"a week", {{2015, 2, 26}, 12, 7 * 24}, {{2015, 2, 26}, 11}, {{2015, 3, 5}, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RecordPlace base = RangeBase(c.range);
        EXPECT_EQ(base.date, c.base.date);
        EXPECT_EQ(base.hour, c.base.hour);
        const RecordPlace last = RangeLast(c.range);
        EXPECT_EQ(last.date, c.last.date);
        EXPECT_EQ(last.hour, c.last.hour);
        // Stepping from the base reaches the last after the range's hours.
        RecordPlace place = base;
        for (int i = 0; i < c.range.hours; ++i)
            place = NextHourPlace(place);
        EXPECT_EQ(place.date, c.last.date);
        EXPECT_EQ(place.hour, c.last.hour);
    }
}

TEST(HourRange, ARangeIsReadOnlyInsideTheArchivesYear)
{
    // At 12:30 hour 11 is the last one over, so a range may start there and run on. The base must
    // be held too: for hour 0 of 11 March 2014 it is hour 23 of 10 March, a day too early.
    const QDateTime now(QDate(2015, 3, 10), QTime(12, 30));
    struct Case {
        const char* what;
        HourRange range;
        bool readable;
    } const cases[] = {
        {"the last hour over", {{2015, 3, 10}, 11, 1}, true},
        {"running past the present", {{2015, 3, 10}, 10, 5}, true},
        {"the present hour", {{2015, 3, 10}, 12, 1}, false},
        {"the base on the year's first day", {{2014, 3, 11}, 1, 2}, true},
        {"the base a year old", {{2014, 3, 11}, 0, 2}, false},
        {"no hours", {{2015, 3, 9}, 0, 0}, false},
        {"an hour past 23", {{2015, 3, 9}, 24, 1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RangeOutsideArchiveMessage(c.range, now).isEmpty(), c.readable) << c.what;
}
