#pragma once

#include <optional>

// How a collector tries a meter again within one run: a meter that stayed
// silent or whose line was lost is tried again after a wait that doubles
// with every try, up to a ceiling, until its tries are used up. A meter that
// answered with another serial number is not tried again: it would answer
// the same.
struct RetrySchedule {
    int tries = 4;              // tries in all, the first included
    int firstWaitSeconds = 60;  // before the second try
    int longestWaitSeconds = 900;

    // The wait before the next try of a meter tried `triesMade` times; none
    // when its tries are used up.
    std::optional<int> WaitAfter(int triesMade) const;
};
