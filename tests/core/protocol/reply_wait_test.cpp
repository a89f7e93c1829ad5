#include "protocol/reply_wait.h"

#include <gtest/gtest.h>

TEST(ReplyWait, RaisedForASlowLineNeverLowered)
{
    const struct {
        int linkTicks, raisedMs, tickMs, expected;
    } cases[] = {
        {10, 0, 6, 10},      // not raised: the direct line's own
        {150, 0, 6, 150},    // the modem's own
        {10, 50, 6, 10},     // below the link's own: kept
        {10, 250, 6, 42},    // 250 ms in 6 ms ticks, rounded up
        {10, 600, 6, 100},
        {150, 600, 6, 150},  // a modem's own is longer
        {150, 1200, 6, 200},
        {10, 250, 1, 250},   // a 1 ms clock
        {10, 120000, 6, 10000}, // at most a minute
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplyWaitTicks(c.linkTicks, c.raisedMs, c.tickMs), c.expected)
            << c.linkTicks << " " << c.raisedMs << " " << c.tickMs;
}
