/*
 * Holds pushed pieces in a queue, each with a due time, and hands them to the sink from one
 * single-shot timer. Push stamps and queues a piece, Arm sets the timer for the front one, and
 * PassDue empties what is due and arms again. Due times never fall along the queue, so the front
 * piece alone decides the wait.
 */
#include "delay_line.h"

#include <algorithm>

DelayLine::DelayLine(const Settings& settings, Sink sink, QObject* parent)
    : QObject(parent), settings_(settings), sink_(std::move(sink)), random_(settings.seed)
{
    clock_.start();
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &DelayLine::PassDue);
}

void DelayLine::Push(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    if (settings_.latencyMs <= 0 && settings_.jitterMs <= 0) {
        sink_(bytes);
        return;
    }
    qint64 delayUs = qint64(settings_.latencyMs) * 1000;
    if (settings_.jitterMs > 0)
        delayUs += qint64(random_() % (std::uint64_t(settings_.jitterMs) * 1000 + 1));
    // Never before the last due time: after a piece due at 15 ms, one drawn for 12 ms also waits
    // until 15.
    const qint64 dueUs = std::max(clock_.nsecsElapsed() / 1000 + delayUs, lastDueUs_);
    lastDueUs_ = dueUs;
    pending_.append({dueUs, bytes});
    if (pending_.size() == 1)
        Arm();
}

void DelayLine::Clear()
{
    pending_.clear();
    timer_.stop();
}

void DelayLine::PassDue()
{
    // The sink may push or clear: take each piece off before passing it.
    while (!pending_.isEmpty() && pending_.first().dueUs <= clock_.nsecsElapsed() / 1000) {
        const QByteArray bytes = pending_.takeFirst().bytes;
        sink_(bytes);
    }
    Arm();
}

void DelayLine::Arm()
{
    if (pending_.isEmpty() || timer_.isActive())
        return;
    const qint64 waitUs = pending_.first().dueUs - clock_.nsecsElapsed() / 1000;
    // Rounded up, so a piece never leaves before its time.
    timer_.start(int(std::max<qint64>(0, (waitUs + 999) / 1000)));
}
