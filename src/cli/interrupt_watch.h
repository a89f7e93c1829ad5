#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Ctrl+C (SIGINT), SIGTERM and SIGHUP for the command line: each ends a read
// the same way. The signal handler only writes the signal's number to a
// socket pair; the event thread reads it and calls `onInterrupt` with it
// from there, where it may click the window's buttons. A wait of the history
// under way (another program's lock) ends at once, and the read it keeps is
// not kept. A further signal, of any of the three, hurries the ending (no
// more tries, no hang-up pause) but never ends the program before the
// ending has written what was read; the run's exit code stays the first's.
class InterruptWatch : public QObject {
    Q_OBJECT
public:
    explicit InterruptWatch(std::function<void(int number)> onInterrupt);
    ~InterruptWatch() override;

private:
    void OnReadable();

    std::function<void(int)> onInterrupt_;
    QSocketNotifier* notifier_ = nullptr;
};
