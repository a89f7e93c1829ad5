#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Ctrl+C (SIGINT) for the command line. The signal handler only writes a
// byte to a socket pair; the event thread reads it and calls `onInterrupt`
// from there, where it may click the window's buttons. A second Ctrl+C kills
// the program at once (every file it writes is written whole or not at all).
class InterruptWatch : public QObject {
    Q_OBJECT
public:
    explicit InterruptWatch(std::function<void()> onInterrupt);
    ~InterruptWatch() override;

private:
    void OnReadable();

    std::function<void()> onInterrupt_;
    QSocketNotifier* notifier_ = nullptr;
};
