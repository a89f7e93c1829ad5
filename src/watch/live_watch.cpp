/*
 * Runs the watch as a chain of cycles on the event loop: Start reserves the link and connects,
 * each Cycle asks the watched quantities in turn, shows the results and arms the timer for the
 * next. A stop during a link call is only noted in stopAsked_ and acted on later; otherwise it
 * ends the watch at once. Both ways, and failures too, end in Finish, which closes the log and
 * releases the link.
 */
#include "live_watch.h"

#include "flow_plot.h"
#include "watch_link.h"
#include "watch_window.h"

#include <utility>

namespace {

const QString Stopped = QStringLiteral("остановлено");

} // namespace

LiveWatch::LiveWatch(WatchLink& link, QWidget* owner) : QObject(owner), link_(link)
{
    setObjectName(QStringLiteral("LiveWatch"));
    auto* window = new WatchWindow(owner);
    window_ = window;
    window->ShowRunning(false);
    connect(window, &WatchWindow::StartStopPressed, this, [this] { running_ ? Stop() : Start(); });
    connect(window, &WatchWindow::LogPressed, this, &LiveWatch::ToggleLog);
    connect(window, &WatchWindow::Closed, this, &LiveWatch::Stop);
    // The next cycle runs from the event loop, so the window's own events
    // (and the user's "Стоп") come in between.
    next_.setSingleShot(true);
    next_.setInterval(0);
    connect(&next_, &QTimer::timeout, this, &LiveWatch::Cycle);
}

// Goes with the window that owns it, flow lock and all: nothing to give back.
LiveWatch::~LiveWatch() = default;

WatchWindow* LiveWatch::Window() const
{
    return window_;
}

void LiveWatch::Open()
{
    window_->show();
    window_->raise();
    window_->activateWindow();
    Start();
}

void LiveWatch::Start()
{
    if (running_)
        return;
    // Checked before anything is reset, so a refused start leaves the previous results in the
    // window.
    if (link_.Busy()) {
        window_->ShowStatus(QStringLiteral("не начато: идет другая операция"));
        return;
    }
    state_ = WatchState{};
    cycles_ = 0;
    stopAsked_ = false;
    running_ = true;
    window_->Clear();
    window_->ShowRunning(true);
    window_->ShowStatus(QStringLiteral("соединение…"));
    link_.Hold(true);
    holding_ = true;

    QString why;
    bool lineUp = false;
    // Connecting counts as a cycle: a Stop meanwhile only sets stopAsked_, and the first Cycle
    // then finishes before reading anything.
    inCycle_ = true;
    const bool ran = link_.Run([&] { lineUp = link_.Reconnect(&why); });
    inCycle_ = false;
    window_->ShowCall(link_.CallText());
    if (!ran || !lineUp) {
        // Reconnect's reason is shown only when Run itself went through; otherwise the status is
        // the plain stopped text.
        Finish(ran ? why : Stopped);
        return;
    }
    next_.start();
}

void LiveWatch::Stop()
{
    if (!running_)
        return;
    stopAsked_ = true;
    // A request under way is answered first; the cycle then ends the watch.
    if (!inCycle_)
        Finish(Stopped);
}

void LiveWatch::Shut()
{
    // During a link call this only asks for the stop, so the window closes first and Finish
    // follows once the call is over.
    Stop();
    if (window_)
        window_->close();
}

void LiveWatch::Cycle()
{
    // A Stop from a CycleEnded handler finishes the watch before the timer is armed again; the
    // late tick ends here.
    if (!running_)
        return;
    if (stopAsked_ || link_.Closing()) {
        Finish(Stopped);
        return;
    }
    const QDateTime cycleStart = link_.Now();
    inCycle_ = true;
    qsizetype asked = 0;
    const bool ran = link_.Run([&] {
        for (const WatchedQuantity& quantity : WatchedQuantities()) {
            // Asked before each quantity, so a stop waits for one request at most, not for the
            // rest of the cycle.
            if (stopAsked_ || link_.Closing())
                break;
            const ReadingAnswer answer = link_.Read(quantity.index);
            // Counts requests, answered or not: a cycle with unanswered readings is still whole
            // and gets its log row.
            ++asked;
            state_.Take(quantity.index, answer, link_.Now());
            window_->ShowReading(quantity.index, state_.Reading(quantity.index));
        }
    });
    inCycle_ = false;
    ++cycles_;
    ShowCycleEnd(cycleStart, ran && asked == WatchedQuantities().size());
    emit CycleEnded();
    if (!ran) {
        Finish(Stopped);
        return;
    }
    next_.start();
}

void LiveWatch::ShowCycleEnd(const QDateTime& cycleStart, bool whole)
{
    const QDateTime end = link_.Now();
    const std::optional<CounterFlow> counter = state_.FlowSinceStart();
    window_->ShowFlows(counter, state_.MeanFlow(), state_.Comparison());
    const WatchedReading flow = state_.Reading(FlowReading);
    // state_ outlives the cycle, so a fresh value may be an older one: read at 12:00:07 in a cycle
    // begun at 12:00:10, it is not plotted again.
    const bool flowOfThisCycle = flow.state == WatchedReading::State::Fresh && flow.readAt >= cycleStart;
    window_->Plot()->Add(end, flowOfThisCycle ? std::optional<double>(flow.value->number) : std::nullopt,
                         counter ? std::optional<double>(counter->flow) : std::nullopt);
    window_->ShowCall(link_.CallText());
    // The third cycle, lasting 1234 ms, shows as "цикл 3 за 1.23 с".
    window_->ShowStatus(QStringLiteral("цикл %1 за %2 с")
                            .arg(cycles_)
                            .arg(QString::number(double(cycleStart.msecsTo(end)) / 1000.0, 'f', 2)));
    // A cycle cut short by a stop or an error asked only some readings: its
    // row would have empty cells that say "no answer" of readings never
    // asked for.
    if (!log_.IsOpen() || !whole)
        return;
    // A row that cannot be written ends only the log; the watch goes on.
    const bool logged = link_.Run([&] { log_.Append(CsvLine(WatchLogRow(cycleStart, state_))); });
    if (!logged) {
        log_.Close();
        window_->ShowLog(QString());
    }
}

void LiveWatch::Finish(const QString& status)
{
    running_ = false;
    stopAsked_ = false;
    next_.stop();
    log_.Close();
    if (window_) {
        window_->ShowLog(QString());
        window_->ShowRunning(false);
        window_->ShowStatus(status);
    }
    // Clearing the flag as it is read gives back each Hold(true) just once. This comes before
    // Ended, so its listeners find the link released.
    if (std::exchange(holding_, false))
        link_.Hold(false);
    emit Ended();
}

void LiveWatch::ToggleLog()
{
    if (log_.IsOpen()) {
        log_.Close();
        window_->ShowLog(QString());
        return;
    }
    if (!running_)
        return;
    const QString path = link_.AskLogFile(window_, WatchLogFileName(link_.SerialText(), link_.Now()));
    // The watch may have ended while the user chose.
    if (path.isEmpty() || !running_)
        return;
    // The heading is written on opening, and the path is shown only if that succeeded.
    if (link_.Run([&] { log_.Open(path, CsvLine(WatchLogHeading())); }))
        window_->ShowLog(path);
}
