// Which meter a collector reads next: a line at a time, windows, back-off
// and the run's end.

#include "collect/collect_schedule.h"

#include <gtest/gtest.h>

namespace {

using TryEnd = CollectSchedule::TryEnd;

const QDateTime kNight(QDate(2015, 3, 10), QTime(1, 0));

CollectSchedule::Meter On(const char* line, const char* window = nullptr)
{
    return {QString::fromLatin1(line), window ? ParseCallWindow(QString::fromLatin1(window)) : std::nullopt};
}

} // namespace

TEST(CollectScheduleTest, OneConversationALineAtATimeAndLinesSideBySide)
{
    CollectSchedule schedule({On("/dev/ttyUSB0"), On("/dev/ttyUSB0"), On("tcp://10.0.0.7:4001")}, {}, {});
    EXPECT_EQ(schedule.Next(kNight), 0);
    EXPECT_EQ(schedule.Next(kNight), 2); // the bus is busy with meter 0
    EXPECT_EQ(schedule.Next(kNight), std::nullopt);
    EXPECT_FALSE(schedule.Finished(kNight));
    schedule.Ended(0, TryEnd::Read, kNight);
    EXPECT_EQ(schedule.Next(kNight), 1);
    schedule.Ended(1, TryEnd::WrongSerial, kNight);
    schedule.Ended(2, TryEnd::Read, kNight);
    EXPECT_EQ(schedule.Next(kNight), std::nullopt);
    EXPECT_TRUE(schedule.Finished(kNight));
    EXPECT_EQ(schedule.Tries(1), 1);
    EXPECT_EQ(schedule.LastEnd(1), TryEnd::WrongSerial);
}

TEST(CollectScheduleTest, ASilentMeterIsTriedAgainAfterItsWaitUntilItsTriesAreUsedUp)
{
    CollectSchedule schedule({On("a"), On("a")}, RetrySchedule{3, 60, 900}, {});
    EXPECT_EQ(schedule.Next(kNight), 0);
    schedule.Ended(0, TryEnd::Silent, kNight);
    // Its line goes on with the other meter meanwhile.
    EXPECT_EQ(schedule.Next(kNight), 1);
    schedule.Ended(1, TryEnd::Read, kNight);
    EXPECT_EQ(schedule.Next(kNight.addSecs(59)), std::nullopt);
    EXPECT_EQ(schedule.NextWake(kNight), kNight.addSecs(60));
    EXPECT_EQ(schedule.Next(kNight.addSecs(60)), 0);
    schedule.Ended(0, TryEnd::LineLost, kNight.addSecs(70));
    EXPECT_EQ(schedule.NextWake(kNight.addSecs(70)), kNight.addSecs(190));
    EXPECT_EQ(schedule.Next(kNight.addSecs(190)), 0);
    schedule.Ended(0, TryEnd::Silent, kNight.addSecs(200));
    EXPECT_EQ(schedule.Tries(0), 3);
    EXPECT_TRUE(schedule.Finished(kNight.addSecs(200)));
}

TEST(CollectScheduleTest, AMeterWaitsForItsWindowWhenItOpensBeforeTheEnd)
{
    // 01:00 now; the run ends at 05:00.
    const QDateTime end(QDate(2015, 3, 10), QTime(5, 0));
    CollectSchedule schedule({On("a", "02:00-03:00"), On("b", "22:00-04:00"), On("c", "06:00-07:00")}, {}, end);
    EXPECT_EQ(schedule.Next(kNight), 1); // past midnight: open now
    EXPECT_EQ(schedule.Next(kNight), std::nullopt);
    EXPECT_EQ(schedule.NextWake(kNight), QDateTime(QDate(2015, 3, 10), QTime(2, 0)));
    schedule.Ended(1, TryEnd::Read, kNight);
    const QDateTime two(QDate(2015, 3, 10), QTime(2, 0));
    EXPECT_EQ(schedule.Next(two), 0);
    schedule.Ended(0, TryEnd::Read, two);
    // "c" opens only after the end: nothing more to wait for.
    EXPECT_TRUE(schedule.Finished(two));
    EXPECT_TRUE(schedule.NeverInWindow(2, two));
    EXPECT_FALSE(schedule.NeverInWindow(0, two));
}

TEST(CollectScheduleTest, WithoutAnEndAMeterOutsideItsWindowIsNotWaitedFor)
{
    CollectSchedule schedule({On("a", "02:00-03:00"), On("b")}, {}, {});
    EXPECT_EQ(schedule.Next(kNight), 1);
    schedule.Ended(1, TryEnd::Read, kNight);
    EXPECT_EQ(schedule.Next(kNight), std::nullopt);
    EXPECT_TRUE(schedule.Finished(kNight));
    EXPECT_TRUE(schedule.NeverInWindow(0, kNight));
}

TEST(CollectScheduleTest, AMeterAnotherCollectorHoldsIsAskedForAgainWithoutATry)
{
    CollectSchedule schedule({On("a")}, RetrySchedule{1, 60, 900}, {}, 5);
    EXPECT_EQ(schedule.Next(kNight), 0);
    schedule.Ended(0, TryEnd::Leased, kNight);
    EXPECT_EQ(schedule.Tries(0), 0);
    EXPECT_EQ(schedule.Next(kNight.addSecs(4)), std::nullopt);
    EXPECT_EQ(schedule.NextWake(kNight), kNight.addSecs(5));
    EXPECT_EQ(schedule.Next(kNight.addSecs(5)), 0);
    schedule.Ended(0, TryEnd::Read, kNight.addSecs(6));
    EXPECT_TRUE(schedule.Finished(kNight.addSecs(6)));
}

TEST(CollectScheduleTest, NothingStartsAtTheEndOrAfterAStop)
{
    const QDateTime end = kNight.addSecs(600);
    CollectSchedule schedule({On("a"), On("b"), On("c")}, RetrySchedule{4, 900, 900}, end);
    EXPECT_EQ(schedule.Next(kNight), 0);
    schedule.Ended(0, TryEnd::Silent, kNight);
    // Its retry would come after the end.
    EXPECT_EQ(schedule.Next(end), std::nullopt);
    EXPECT_EQ(schedule.NextWake(kNight), kNight);
    EXPECT_EQ(schedule.Next(kNight), 1);
    schedule.Stop();
    EXPECT_EQ(schedule.Next(kNight), std::nullopt);
    EXPECT_FALSE(schedule.Finished(kNight)); // meter 1 is still being read
    schedule.Ended(1, TryEnd::Read, kNight);
    EXPECT_TRUE(schedule.Finished(kNight));
    EXPECT_EQ(schedule.Tries(2), 0);
}
