#pragma once

#include "watch/watch_state.h"
#include "watch_log_file.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class WatchLink;
class WatchWindow;

// Watches a meter live: reads its five current readings again and again,
// cycle after cycle, over the window's open line until stopped, and shows
// each in the watch's window as it comes. A cycle runs as a handler of the
// window; between cycles the window's events run as usual. Each cycle can
// be logged to a CSV file.
class LiveWatch : public QObject {
    Q_OBJECT
public:
    LiveWatch(WatchLink& link, QWidget* owner);
    ~LiveWatch() override;

    // Shows the watch's window and starts a watch, unless one runs.
    void Open();
    // A new watch: ΔV/Δt and the mean flow count from here. The line is
    // brought up first, as "Просмотр" brings it up.
    void Start();
    // Ends the watch once the request under way is answered.
    void Stop();
    // The owner is closing: the watch ends and its window closes.
    void Shut();

    bool Running() const { return running_; }
    WatchWindow* Window() const;
    const WatchState& State() const { return state_; }
    int Cycles() const { return cycles_; }

signals:
    // A cycle has been shown and logged.
    void CycleEnded();
    // The watch has let the window's flow lock go.
    void Ended();

private:
    void Cycle();
    void Finish(const QString& status);
    void ToggleLog();
    void ShowCycleEnd(const QDateTime& cycleStart, bool whole);

    WatchLink& link_;
    QPointer<WatchWindow> window_;
    WatchState state_;
    WatchLogFile log_;
    QTimer next_;
    bool running_ = false;
    bool holding_ = false;
    bool inCycle_ = false;
    bool stopAsked_ = false;
    int cycles_ = 0;
};
