#pragma once

#include "collect/call_window.h"
#include "collect/retry_schedule.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// Which meter a collector reads next and when: one conversation per line at
// a time, a meter only inside its window, a meter that stayed silent or lost
// its line tried again after its back-off, nothing started at or after the
// run's end. A run with no end does not wait for a window to open. The
// caller reads and tells how each try ended.
class CollectSchedule {
public:
    struct Meter {
        QString line;                      // meters of one line are read one after another
        std::optional<CallWindow> window;  // none: at any time
    };

    // How a try of a meter ended.
    enum class TryEnd {
        Read,        // it answered: whatever it gave is kept; no further try
        Silent,      // tried again after its wait
        LineLost,    // tried again after its wait
        WrongSerial, // another meter answered: not tried again
        Leased,      // another collector holds it: asked again after `leasedWaitSeconds`, no try counted
    };

    // `end`: the run ends there (--until); invalid: when everything is done.
    CollectSchedule(QList<Meter> meters, RetrySchedule retry, QDateTime end, int leasedWaitSeconds = 30);

    // The meter to read now (its line is then busy until Ended), if any.
    std::optional<int> Next(const QDateTime& now);
    void Ended(int meter, TryEnd end, const QDateTime& now);
    // When a meter waiting for its back-off or its window may be read; none
    // when no meter waits for a time before the run's end.
    std::optional<QDateTime> NextWake(const QDateTime& now) const;
    // Nothing is being read and nothing more will be.
    bool Finished(const QDateTime& now) const;
    // A signal: no meter is started any more.
    void Stop() { stopped_ = true; }

    int Tries(int meter) const { return states_[meter].tries; }
    // How its last try ended; none when it was never tried.
    std::optional<TryEnd> LastEnd(int meter) const { return states_[meter].last; }
    // Never tried because its window did not open before the run ended (or
    // was not open when it was stopped).
    bool NeverInWindow(int meter, const QDateTime& now) const;

private:
    struct State {
        int tries = 0;
        std::optional<TryEnd> last;
        bool reading = false;
        bool done = false;     // read, given up, or not to be tried again
        QDateTime dueAt;       // not before this (its back-off); invalid: at once
    };
    // The first moment from `now` on the meter may be read: its back-off
    // over and its window open; invalid when it waits for a window and the
    // run has no end.
    QDateTime DueTime(int meter, const QDateTime& now) const;
    bool BeforeEnd(const QDateTime& time) const { return !end_.isValid() || time < end_; }

    QList<Meter> meters_;
    QList<State> states_;
    RetrySchedule retry_;
    QDateTime end_;
    int leasedWaitSeconds_;
    QSet<QString> busy_;
    bool stopped_ = false;
};
