// When a meter may be called, when --until comes, and the waits between
// tries.

#include "collect/call_window.h"
#include "collect/retry_schedule.h"

#include <gtest/gtest.h>

TEST(CallWindowTest, AWindowHoldsItsStartAndNotItsEndPastMidnightToo)
{
    struct Case {
        const char* window;
        const char* time;
        bool inside;
    };
    const Case cases[] = {
        {"01:00-05:00", "00:59", false}, {"01:00-05:00", "01:00", true}, {"01:00-05:00", "04:59", true},
        {"01:00-05:00", "05:00", false}, {"22:00-04:00", "21:59", false}, {"22:00-04:00", "22:00", true},
        {"22:00-04:00", "23:59", true},  {"22:00-04:00", "00:00", true},  {"22:00-04:00", "03:59", true},
        {"22:00-04:00", "04:00", false}, {"22:00-04:00", "12:00", false}, {"9:30-10:00", "09:45", true},
    };
    for (const Case& c : cases) {
        const std::optional<CallWindow> window = ParseCallWindow(QString::fromLatin1(c.window));
        ASSERT_TRUE(window.has_value()) << c.window;
        EXPECT_EQ(window->Contains(QTime::fromString(QString::fromLatin1(c.time), QStringLiteral("HH:mm"))), c.inside)
            << c.window << " at " << c.time;
    }
    EXPECT_EQ(ParseCallWindow(QStringLiteral("9:30-10:00"))->Text(), QStringLiteral("09:30-10:00"));
}

TEST(CallWindowTest, TextsThatAreNoWindowOrTime)
{
    for (const char* text : {"", "01:00", "01:00-", "1-5", "01:00-05:00-06:00", "24:00-01:00", "01:60-02:00",
                             "03:00-03:00", "01:00 - 05:00x", "a1:00-05:00", "001:00-05:00"})
        EXPECT_FALSE(ParseCallWindow(QString::fromLatin1(text)).has_value()) << text;
    for (const char* text : {"", "5", "05:0", "24:00", "12:60", "-1:00", "12:00:00"})
        EXPECT_FALSE(ParseClockTime(QString::fromLatin1(text)).has_value()) << text;
    EXPECT_EQ(ParseClockTime(QStringLiteral("5:07")), QTime(5, 7));
}

TEST(CallWindowTest, UntilIsTheNextTimeTheClockShowsIt)
{
    const QDateTime evening(QDate(2015, 3, 10), QTime(22, 15, 30));
    EXPECT_EQ(NextClockTime(evening, QTime(23, 0)), QDateTime(QDate(2015, 3, 10), QTime(23, 0)));
    EXPECT_EQ(NextClockTime(evening, QTime(6, 0)), QDateTime(QDate(2015, 3, 11), QTime(6, 0)));
    // The minute already begun is past: the clock shows it next tomorrow.
    EXPECT_EQ(NextClockTime(evening, QTime(22, 15)), QDateTime(QDate(2015, 3, 11), QTime(22, 15)));
    // Over the end of a month and of a year.
    EXPECT_EQ(NextClockTime(QDateTime(QDate(2014, 12, 31), QTime(23, 59)), QTime(0, 30)),
              QDateTime(QDate(2015, 1, 1), QTime(0, 30)));
}

TEST(CallWindowTest, AWindowOpensNowOrAtItsNextStart)
{
    const CallWindow night = *ParseCallWindow(QStringLiteral("22:00-04:00"));
    const QDateTime inside(QDate(2015, 3, 10), QTime(2, 0));
    EXPECT_EQ(WindowOpening(night, inside), inside);
    EXPECT_EQ(WindowOpening(night, QDateTime(QDate(2015, 3, 10), QTime(4, 0))), QDateTime(QDate(2015, 3, 10), QTime(22, 0)));
}

TEST(RetryScheduleTest, WaitsDoubleUpToTheirCeilingUntilTheTriesAreUsedUp)
{
    const RetrySchedule schedule{5, 60, 200};
    EXPECT_EQ(schedule.WaitAfter(0), std::nullopt);
    EXPECT_EQ(schedule.WaitAfter(1), 60);
    EXPECT_EQ(schedule.WaitAfter(2), 120);
    EXPECT_EQ(schedule.WaitAfter(3), 200);
    EXPECT_EQ(schedule.WaitAfter(4), 200);
    EXPECT_EQ(schedule.WaitAfter(5), std::nullopt);

    // Many tries never overflow the wait.
    const RetrySchedule many{1000, 60, 3600};
    EXPECT_EQ(many.WaitAfter(999), 3600);
    EXPECT_EQ((RetrySchedule{1, 60, 900}.WaitAfter(1)), std::nullopt);
}
