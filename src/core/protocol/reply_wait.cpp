/*
 * Rounds a raised wait up to whole ticks: 250 ms at 100 ms gives 3.
 */
#include "protocol/reply_wait.h"

#include <algorithm>

int ReplyWaitTicks(int linkTicks, int raisedMs, int tickMs)
{
    if (raisedMs <= 0 || tickMs <= 0)
        return linkTicks;
    const int raised = (std::min(raisedMs, MaxReplyWaitMs) + tickMs - 1) / tickMs;
    return std::max(linkTicks, raised);
}
