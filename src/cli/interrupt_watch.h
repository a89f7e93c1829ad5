#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Ctrl+C (SIGINT), SIGTERM and SIGHUP for the command line: each ends a read
// the same way. The signal handler only writes the signal's number to a
// socket pair; the event thread reads it and calls `onInterrupt` with it
// from there, where it may click the window's buttons. A wait of the history
// under way (another program's lock) ends at once, and the read it keeps is
// not kept. A second signal of
// the same kind ends the program at once (every file it writes is written
// whole or not at all).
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
