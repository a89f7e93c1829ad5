/*
 * Pins down how a moment in time divides records that are in the archive from those that are not
 * yet, or no longer, there. The first tests cover the recent edge: whether an hour is over,
 * whether a read has come to its last record, and the message for a period that starts too late.
 * The next covers the old edge, the earliest start date held. The final test takes both edges
 * together through the one message that reports either. Every case passes its own present moment,
 * so no result depends on the clock of the machine.
 */
#include "archive/present_hour.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

namespace {

const QDateTime TenThirty(QDate(2015, 10, 14), QTime(10, 30));
// Half an hour into a year, the last hour over belongs to the previous day, month and year at
// once, so a comparison of hours or days alone gives the wrong answer here.
const QDateTime NewYear(QDate(2016, 1, 1), QTime(0, 30));

} // namespace

// An hour counts as over only when the next one has begun: at 10:30 hour 9 is over and hour 10 is
// not. Hour 24 is accepted as hour 0 of the next day, so on New Year at 00:30 hour 24 of 31
// December is still running while hour 23 is over.
TEST(PresentHour, AnHourIsInTheArchiveOnceItIsOver)
{
    struct Case {
        const char* what;
        QDate date;
        int hour;
        QDateTime now;
        bool over;
    } const cases[] = {
        {"the hour before the present", {2015, 10, 14}, 9, TenThirty, true},
        {"the present hour", {2015, 10, 14}, 10, TenThirty, false},
        {"a later hour of today", {2015, 10, 14}, 23, TenThirty, false},
        {"the same hour a year back", {2014, 10, 14}, 10, TenThirty, true},
        {"the same hour a year on", {2016, 10, 14}, 0, TenThirty, false},
        {"hour 24 of yesterday is today's hour 0", {2015, 10, 13}, 24, TenThirty, true},
        {"hour 23 of New Year's Eve at 00:30", {2015, 12, 31}, 23, NewYear, true},
        {"hour 24 of New Year's Eve at 00:30", {2015, 12, 31}, 24, NewYear, false},
        {"hour 0 of New Year's Day at 00:30", {2016, 1, 1}, 0, NewYear, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HourIsOver(c.date, c.hour, c.now), c.over) << c.what;
}

// The end test compares whole dates: a period of an earlier year is read
// whole, and a period reaching the present ends with its last hour over.
TEST(PresentHour, TheReadEndsAtTheLastRecordInTheArchive)
{
    // A record is the last when the one after it is not over yet. In day mode the next record is
    // an hour later: after hour 9 comes hour 10, still running at 10:30. In month mode it is the
    // same hour a day later: after 13 October at 23 comes 14 October at 23, still ahead, while at
    // 9 it is already over and the read goes on.
    struct Case {
        const char* what;
        bool dayMode;
        QDate recordDate;
        int hour;
        QDateTime now;
        bool last;
    } const cases[] = {
        {"day read at hour 9 of today", true, {2015, 10, 14}, 9, TenThirty, true},
        {"day read two hours back", true, {2015, 10, 14}, 8, TenThirty, false},
        {"day read of today a year back", true, {2014, 10, 14}, 9, TenThirty, false},
        {"day read of the last hour of a year back", true, {2014, 10, 14}, 24, TenThirty, false},
        {"month read at today", false, {2015, 10, 14}, 0, TenThirty, true},
        {"month read at yesterday", false, {2015, 10, 13}, 0, TenThirty, false},
        // Today's record of a later hour is not there yet: yesterday's is the last.
        {"month read at 23 o'clock, yesterday", false, {2015, 10, 13}, 23, TenThirty, true},
        {"month read at 9 o'clock, yesterday", false, {2015, 10, 13}, 9, TenThirty, false},
        {"month read at today a year back", false, {2014, 10, 14}, 0, TenThirty, false},
        {"day read on New Year's first hour, hour 23", true, {2015, 12, 31}, 23, NewYear, true},
        {"day read on New Year's first hour, hour 22", true, {2015, 12, 31}, 22, NewYear, false},
        {"month read on New Year's first hour, 31 December", false, {2015, 12, 31}, 0, NewYear, true},
        {"month read on New Year's first hour, 30 December", false, {2015, 12, 30}, 0, NewYear, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordReachesPresent(c.dayMode, c.recordDate, c.hour, c.now), c.last) << c.what;
}

TEST(PresentHour, APeriodNotYetInTheArchiveIsRefusedWithItsStartAndTheLastHour)
{
    // The message is empty when the start hour is over. Otherwise it names two hours by their last
    // minute, hh:59: the start asked for and the last hour over. At 00:30 on 1 January the latter
    // is 23:59 of 31 December, so the date has to step back with the hour.
    struct Case {
        QDate start;
        int hour;
        QDateTime now;
        const char* message;
    } const cases[] = {
        {{2015, 10, 14}, 9, TenThirty, ""},
        {{2014, 10, 14}, 23, TenThirty, ""},
        {{2015, 10, 14}, 10, TenThirty,
         "Период ещё не наступил: его начало, 10:59 14.10.2015, позже последнего часа в архиве QLM, "
         "09:59 14.10.2015. Ничего не считано."},
        {{2027, 3, 10}, 0, TenThirty,
         "Период ещё не наступил: его начало, 00:59 10.03.2027, позже последнего часа в архиве QLM, "
         "09:59 14.10.2015. Ничего не считано."},
        {{2016, 1, 1}, 0, NewYear,
         "Период ещё не наступил: его начало, 00:59 01.01.2016, позже последнего часа в архиве QLM, "
         "23:59 31.12.2015. Ничего не считано."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PeriodNotStartedMessage(c.start, c.hour, c.now), QString::fromUtf8(c.message)) << c.message;
}

TEST(PresentHour, APeriodMustStartWithinTheYearTheArchiveHolds)
{
    // The earliest start is the same date a year back plus one day. When that date does not exist,
    // the year back lands on 28 February: from 29 February 2028 it is 28 February 2027, and the
    // day after is 1 March. From 1 March 2029 it is 1 March 2028, so the earliest is 2 March.
    struct Case {
        const char* what;
        QDate start;
        QDateTime now;
        QDate earliest;
    } const cases[] = {
        {"a day after the same day a year back", {2014, 10, 15}, TenThirty, {2014, 10, 15}},
        {"the same day a year back", {2014, 10, 14}, TenThirty, {2014, 10, 15}},
        {"today", {2015, 10, 14}, TenThirty, {2014, 10, 15}},
        {"a month of the year before", {2014, 11, 1}, TenThirty, {2014, 10, 15}},
        {"the same month of the year before", {2014, 10, 1}, TenThirty, {2014, 10, 15}},
        {"on New Year's first hour, 2 January", {2015, 1, 2}, NewYear, {2015, 1, 2}},
        {"on New Year's first hour, 1 January", {2015, 1, 1}, NewYear, {2015, 1, 2}},
        {"on 29 February, 1 March a year back", {2027, 3, 1}, {{2028, 2, 29}, {12, 0}}, {2027, 3, 1}},
        {"on 29 February, 28 February a year back", {2027, 2, 28}, {{2028, 2, 29}, {12, 0}}, {2027, 3, 1}},
        {"on 28 February after a leap year, its 29 February", {2028, 2, 29}, {{2029, 2, 28}, {12, 0}}, {2028, 2, 29}},
        {"on 28 February after a leap year, its 28 February", {2028, 2, 28}, {{2029, 2, 28}, {12, 0}}, {2028, 2, 29}},
        {"on 1 March after a leap year, its 29 February", {2028, 2, 29}, {{2029, 3, 1}, {0, 30}}, {2028, 3, 2}},
        {"on 1 March of a leap year, 2 March a year back", {2027, 3, 2}, {{2028, 3, 1}, {23, 59}}, {2027, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EarliestPeriodStart(c.now), c.earliest);
        // Compared with the table's date, not with the result of the call above, so a mistake in
        // one function cannot hide the same mistake in the other.
        EXPECT_EQ(PeriodStartHeld(c.start, c.now), c.start >= c.earliest);
    }
}

TEST(PresentHour, APeriodOutsideTheArchivesYearIsRefusedWithItsReason)
{
    // The old edge goes by date alone: 18.12.2025 is refused even at hour 23, and 19.12.2025 is
    // accepted from hour 0. The recent edge goes by the hour: at 14:00 hour 13 is over and hour 14
    // has just begun.
    const QDateTime december(QDate(2026, 12, 18), QTime(14, 0));
    struct Case {
        QDate start;
        int hour;
        QDateTime now;
        const char* message;
    } const cases[] = {
        {{2025, 11, 1}, 0, december,
         "Архив счётчика хранит только последний год: период должен начинаться не раньше 19.12.2025"},
        {{2025, 12, 18}, 23, december,
         "Архив счётчика хранит только последний год: период должен начинаться не раньше 19.12.2025"},
        {{2025, 12, 19}, 0, december, ""},
        {{2026, 12, 18}, 13, december, ""},
        {{2026, 12, 18}, 14, december,
         "Период ещё не наступил: его начало, 14:59 18.12.2026, позже последнего часа в архиве QLM, "
         "13:59 18.12.2026. Ничего не считано."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PeriodOutsideArchiveMessage(c.start, c.hour, c.now), QString::fromUtf8(c.message)) << c.message;
        EXPECT_EQ(PeriodTooOldMessage(c.start, c.now).isEmpty(), PeriodStartHeld(c.start, c.now));
    }
}
