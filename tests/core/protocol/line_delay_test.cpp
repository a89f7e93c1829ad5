#include "protocol/line_delay.h"

#include <gtest/gtest.h>

// The reply wait after each step, on a direct line (floor 60 ms, limit 2 s).
TEST(LineDelay, TheWaitFollowsTheLinesAnswersBetweenTheFloorAndTheLimit)
{
    struct Step {
        const char* what;
        char step;  // 'f' the first request asked, 's' a sample of `ms`
        int ms;
        int wait;   // the wait after the step
    };
    const Step steps[] = {
        {"the first request waits as long as any may", ' ', 0, 2000},
        {"a silent meter's later requests wait the link's own", 'f', 0, 60},
        {"the first answer, 800 ms: its spread half of it, bounded by the limit", 's', 800, 2000},
        {"a steady line narrows the spread", 's', 800, 2000},
        {"", 's', 800, 1700},
        {"", 's', 800, 1475},
        {"", 's', 800, 1307},
    };
    LineDelay delay(60, LineDelay::DirectLimitMs);
    for (const Step& step : steps) {
        if (step.step == 'f')
            delay.FirstAsked();
        else if (step.step == 's')
            delay.Sample(step.ms);
        EXPECT_EQ(delay.WaitMs(), step.wait) << step.what << " (after " << step.step << step.ms << ")";
    }
    EXPECT_EQ(delay.SmoothedMs(), 800);
    // A request's second try waits twice its first, its third four times,
    // within the limit.
    EXPECT_EQ(delay.WaitMs(2), 2000);
    LineDelay quick(60, LineDelay::DirectLimitMs);
    for (int i = 0; i < 10; ++i)
        quick.Sample(100);
    EXPECT_EQ(quick.WaitMs(1), 116);
    EXPECT_EQ(quick.WaitMs(2), 231);
    EXPECT_EQ(quick.WaitMs(3), 461);
}

TEST(LineDelay, AGoodLineKeepsTheLinksOwnWaitAndASteadyOneAMarginOfAnEighth)
{
    LineDelay good(60, LineDelay::DirectLimitMs);
    good.FirstAsked();
    for (int i = 0; i < 20; ++i)
        good.Sample(i % 2 ? 20 : 26);
    EXPECT_EQ(good.WaitMs(), 60);
    EXPECT_EQ(good.UpperBoundMs(), 60);

    LineDelay steady(60, LineDelay::DirectLimitMs);
    for (int i = 0; i < 40; ++i)
        steady.Sample(800);
    EXPECT_EQ(steady.WaitMs(), 900);
}

TEST(LineDelay, AFloorAboveTheLimitIsTheLimitAndNothingLearnedBoundsTheEmptyingByTwoFloors)
{
    LineDelay raised(3000, LineDelay::DirectLimitMs); // --wait-ms 3000 on a direct line
    EXPECT_EQ(raised.LimitMs(), 3000);
    EXPECT_EQ(raised.WaitMs(), 3000);
    raised.FirstAsked();
    EXPECT_EQ(raised.UpperBoundMs(), 6000);
    raised.Sample(100);
    EXPECT_EQ(raised.WaitMs(), 3000);

    LineDelay modem(900, LineDelay::ModemLimitMs);
    EXPECT_EQ(modem.WaitMs(), 10000);
}
