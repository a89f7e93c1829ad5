#include "collect/retry_schedule.h"

#include <algorithm>

std::optional<int> RetrySchedule::WaitAfter(int triesMade) const
{
    if (triesMade < 1 || triesMade >= tries)
        return std::nullopt;
    long long wait = std::max(firstWaitSeconds, 0);
    // Doubling past the ceiling stops there, before the number can overflow.
    for (int i = 1; i < triesMade && wait < longestWaitSeconds; ++i)
        wait *= 2;
    return int(std::min<long long>(wait, longestWaitSeconds));
}
