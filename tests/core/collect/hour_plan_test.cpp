// Which hours a collector asks of a meter, from what the history holds.

#include "collect/hour_plan.h"

#include <gtest/gtest.h>

namespace {

// The middle of hour 12, so the last hour that is over is hour 11. That is why most plans below
// end at At(3, 10, 11).
const QDateTime kNow(QDate(2015, 3, 10), QTime(12, 30));

// The year is always 2015. Hours of 2014, such as the archive's first, are made with HourPointOf
// directly.
HourPoint At(int month, int day, int hour)
{
    return HourPointOf(QDate(2015, month, day), hour);
}

// Every hour from `from` to `to`, both included.
QList<HourPoint> Hours(HourPoint from, HourPoint to)
{
    QList<HourPoint> hours;
    // Gives an empty list when `from` is later than `to`.
    for (HourPoint point = from; point <= to; ++point)
        hours.append(point);
    return hours;
}

} // namespace

TEST(HourPlanTest, ThePresentHourIsTheLastOneOver)
{
    EXPECT_EQ(PresentHour(kNow), At(3, 10, 11));
    // At midnight sharp hour 0 has only begun, so the last one over is hour 23 of the day before.
    EXPECT_EQ(PresentHour(QDateTime(QDate(2015, 3, 10), QTime(0, 0))), At(3, 9, 23));
    EXPECT_EQ(ArchiveFirstHour(kNow), HourPointOf(QDate(2014, 3, 11), 0));
}

TEST(HourPlanTest, AMeterNewToTheHistoryIsReadFromSinceOrAWeekBack)
{
    // The input is, in order: the held hours, the newest of them, the date to read from, the
    // present time and the most records in one range, where 0 sets no limit.
    const HourPlan week = PlanHours({{}, std::nullopt, std::nullopt, kNow, 0});
    EXPECT_EQ(week.from, At(3, 3, 0));
    EXPECT_EQ(week.to, At(3, 10, 11));
    // The hour before the first looked at is the base of the first range.
    ASSERT_EQ(week.ranges.size(), 1);
    EXPECT_EQ(week.ranges[0], (PlannedRange{At(3, 3, 0) - 1, At(3, 10, 11)}));
    // Seven whole days, 3 to 9 March, and hours 0 to 11 of the 10th: 180. The base hour is not
    // counted as missing.
    EXPECT_EQ(week.missing, 7 * 24 + 12);

    const HourPlan since = PlanHours({{}, std::nullopt, QDate(2015, 3, 9), kNow, 0});
    ASSERT_EQ(since.ranges.size(), 1);
    EXPECT_EQ(since.ranges[0], (PlannedRange{At(3, 8, 23), At(3, 10, 11)}));
    EXPECT_EQ(since.RecordsAsked(), 1 + 24 + 12);
}

TEST(HourPlanTest, NeverBeforeTheArchivesYearWhoseFirstHourIsItsOwnBase)
{
    const HourPlan plan = PlanHours({{}, std::nullopt, QDate(2013, 1, 1), kNow, 0});
    const HourPoint first = HourPointOf(QDate(2014, 3, 11), 0);
    EXPECT_EQ(plan.from, first);
    ASSERT_EQ(plan.ranges.size(), 1);
    EXPECT_EQ(plan.ranges[0], (PlannedRange{first, At(3, 10, 11)}));
    // Nothing lies before the archive's first hour, so no extra base is asked for and the two
    // counts agree.
    EXPECT_EQ(plan.RecordsAsked(), plan.missing);
}

TEST(HourPlanTest, HeldHoursAreAskedAgainOnlyAsTheBaseOfAGapAfterThem)
{
    // Held: 3 March 00:00 to 4 March 02:00, then 4 March 05:00 to 09:00.
    QList<HourPoint> held = Hours(At(3, 3, 0), At(3, 4, 2));
    held += Hours(At(3, 4, 5), At(3, 4, 9));
    const HourPlan plan = PlanHours({held, At(3, 4, 9), std::nullopt, kNow, 0});
    ASSERT_EQ(plan.ranges.size(), 2);
    EXPECT_EQ(plan.ranges[0], (PlannedRange{At(3, 4, 2), At(3, 4, 4)}));
    EXPECT_EQ(plan.ranges[1], (PlannedRange{At(3, 4, 9), At(3, 10, 11)}));
    // Two hours in the gap, then hours 10 to 23 of 4 March, five whole days and 12 hours of the
    // 10th: 148. Each range adds its held base, so 150 records are asked.
    EXPECT_EQ(plan.missing, 2 + (14 + 5 * 24 + 12));
    EXPECT_EQ(plan.RecordsAsked(), plan.missing + 2);
}

TEST(HourPlanTest, AMeterNotHeardOfForLongerThanAWeekIsReadFromItsNewestHour)
{
    const HourPoint newest = At(2, 1, 7);
    const HourPlan plan = PlanHours({{newest}, newest, std::nullopt, kNow, 0});
    // 1 February lies further back than the week, and the older hour wins, so no hole is left in
    // the history.
    EXPECT_EQ(plan.from, newest);
    ASSERT_EQ(plan.ranges.size(), 1);
    EXPECT_EQ(plan.ranges[0], (PlannedRange{newest, At(3, 10, 11)}));
}

TEST(HourPlanTest, AMeterHeldToThePresentAsksNothing)
{
    const QList<HourPoint> held = Hours(At(3, 1, 0), At(3, 10, 11));
    const HourPlan plan = PlanHours({held, At(3, 10, 11), std::nullopt, kNow, 0});
    EXPECT_TRUE(plan.ranges.isEmpty());
    EXPECT_EQ(plan.missing, 0);
    // A held hour outside the hours looked at, or named twice, counts once and only inside.
    const HourPlan twice = PlanHours({held + held, At(3, 10, 11), std::nullopt, kNow, 0});
    EXPECT_EQ(twice.missing, 0);
    // Hours 12 and 13 are the two not held.
    EXPECT_EQ(MissingHourCount(held + held, At(3, 10, 0), At(3, 10, 13)), 2);
}

TEST(HourPlanTest, ALongGapIsCutIntoRangesEachBasedOnThePiecesLastHour)
{
    const HourPlan plan = PlanHours({{}, std::nullopt, QDate(2015, 3, 10), kNow, 5});
    // 00:00 to 11:00 with the base 9 March 23:00: 13 records in pieces of 5.
    ASSERT_EQ(plan.ranges.size(), 3);
    // Neighbouring ranges share an hour: 23 to 3, 3 to 7 and 7 to 11 are five records each, 15
    // asked for 13 different ones.
    EXPECT_EQ(plan.ranges[0], (PlannedRange{At(3, 9, 23), At(3, 10, 3)}));
    EXPECT_EQ(plan.ranges[1], (PlannedRange{At(3, 10, 3), At(3, 10, 7)}));
    EXPECT_EQ(plan.ranges[2], (PlannedRange{At(3, 10, 7), At(3, 10, 11)}));
}

TEST(HourPlanTest, BeforeTheFirstHourIsOverThereIsNothingToAsk)
{
    // At 00:10 the last hour over is 23:00 of 9 March, before the first hour wanted.
    const HourPlan plan = PlanHours({{}, std::nullopt, QDate(2015, 3, 10), QDateTime(QDate(2015, 3, 10), QTime(0, 10)), 0});
    EXPECT_TRUE(plan.ranges.isEmpty());
    EXPECT_EQ(plan.missing, 0);
}
