#pragma once

#include <functional>

// Runs `work` (a blocking call to the print system, which a slow or busy
// queue can hold for long) on a thread of its own, while the window's events
// keep being processed. Returns once it has ended, raising what it raised.
// `work` must not touch widgets or anything the window's handlers change.
void RunKeepingWindowResponsive(const std::function<void()>& work);
