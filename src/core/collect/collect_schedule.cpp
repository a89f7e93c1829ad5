/*
 * Decides which meter a collector calls next and when, keeping a state per meter and a set of busy
 * lines. The caller loops: Next hands out a meter and marks it and its line as taken, and Ended
 * must follow for that meter, or its line stays blocked. When Next gives none, NextWake tells how
 * long to sleep and Finished whether to leave the loop.
 */
#include "collect/collect_schedule.h"

#include <utility>

CollectSchedule::CollectSchedule(QList<Meter> meters, RetrySchedule retry, QDateTime end, int leasedWaitSeconds)
    : meters_(std::move(meters)), states_(meters_.size()), retry_(retry), end_(std::move(end)),
      leasedWaitSeconds_(leasedWaitSeconds)
{
}

QDateTime CollectSchedule::DueTime(int meter, const QDateTime& now) const
{
    // The back-off is applied before the window, so a retry that falls due after closing time
    // moves on to a later opening. The result is never earlier than `now`.
    const State& state = states_[meter];
    QDateTime due = state.dueAt.isValid() && state.dueAt > now ? state.dueAt : now;
    if (const std::optional<CallWindow>& window = meters_[meter].window) {
        const QDateTime opening = WindowOpening(*window, due);
        // A run with no end of its own does not wait for a window: it
        // ends when the rest is done.
        if (opening != due && !end_.isValid())
            return {};
        due = opening;
    }
    return due;
}

std::optional<int> CollectSchedule::Next(const QDateTime& now)
{
    if (stopped_ || !BeforeEnd(now))
        return std::nullopt;
    // The meter waiting longest first: a retry does not keep its line's
    // other meters waiting behind it.
    std::optional<int> best;
    for (int i = 0; i < int(meters_.size()); ++i) {
        const State& state = states_[i];
        if (state.done || state.reading || busy_.contains(meters_[i].line))
            continue;
        if (const QDateTime due = DueTime(i, now); !due.isValid() || due > now)
            continue;
        // Fewest tries wins, and the strict comparison leaves a tie to the earlier entry: with
        // tries 1, 0, 0 the second meter is taken.
        if (!best || (state.tries < states_[*best].tries))
            best = i;
    }
    if (best) {
        states_[*best].reading = true;
        busy_.insert(meters_[*best].line);
    }
    return best;
}

void CollectSchedule::Ended(int meter, TryEnd end, const QDateTime& now)
{
    State& state = states_[meter];
    state.reading = false;
    busy_.remove(meters_[meter].line);
    // This returns before the count and `last` are touched, so waiting on a lease uses up no
    // retry.
    if (end == TryEnd::Leased) {
        // Its collector may finish it, or die and leave the lease to expire.
        state.dueAt = now.addSecs(leasedWaitSeconds_);
        return;
    }
    ++state.tries;
    state.last = end;
    const bool again = end == TryEnd::Silent || end == TryEnd::LineLost;
    // The count already includes this try. No wait, whether from an answer, a wrong serial or
    // used-up retries, ends the meter for this run.
    const std::optional<int> wait = again ? retry_.WaitAfter(state.tries) : std::nullopt;
    if (!wait) {
        state.done = true;
        return;
    }
    state.dueAt = now.addSecs(*wait);
}

std::optional<QDateTime> CollectSchedule::NextWake(const QDateTime& now) const
{
    if (stopped_)
        return std::nullopt;
    std::optional<QDateTime> wake;
    for (int i = 0; i < int(meters_.size()); ++i) {
        const State& state = states_[i];
        if (state.done || state.reading)
            continue;
        // Busy lines are not considered, so this can be `now` while Next still gives none until
        // Ended frees the line.
        const QDateTime due = DueTime(i, now);
        if (due.isValid() && BeforeEnd(due) && (!wake || due < *wake))
            wake = due;
    }
    return wake;
}

bool CollectSchedule::Finished(const QDateTime& now) const
{
    // NextWake skips meters being read, yet one of them may still come back for a retry.
    for (const State& state : states_) {
        if (state.reading)
            return false;
    }
    return !NextWake(now).has_value();
}

bool CollectSchedule::NeverInWindow(int meter, const QDateTime& now) const
{
    const State& state = states_[meter];
    const std::optional<CallWindow>& window = meters_[meter].window;
    return state.tries == 0 && !state.reading && window && !window->Contains(now.time());
}
