#pragma once

#include "form1.h"
#include "meter_sim.h"

#include <QObject>
#include <QTimer>

#include <deque>

// A meter whose answers come late by the window's own clock: every answer to
// a request that `matches` is withheld and let go `lateTicks` ticks after the
// request arrived, counted on the window's tick clock. The window's deadlines
// count the same ticks, so an answer lands in the same wait however busy the
// machine is.
class TickPacedReplies {
public:
    TickPacedReplies(TForm1& form, MeterSim& sim, int lateTicks, MeterSim::Matcher matches = AnyMeterRequest())
        : TickPacedReplies(*form.Timer_error, sim, lateTicks, std::move(matches))
    {
    }

    // The same on the ticks of `clock`, a line's clock with no window.
    TickPacedReplies(QTimer& clock, MeterSim& sim, int lateTicks, MeterSim::Matcher matches = AnyMeterRequest())
        : sim_(sim), lateTicks_(lateTicks)
    {
        QObject::connect(&clock, &QTimer::timeout, &context_, [this] {
            ++ticks_;
            while (!due_.empty() && due_.front() <= ticks_) {
                due_.pop_front();
                sim_.ReleaseWithheld();
            }
        });
        // The simulator holds an answer back only when it gives one.
        hooks_[0] = sim.OnRequest(matches, [this] { sim_.SetWithheld(true); }, MeterSim::When::BeforeAnswer);
        hooks_[1] = sim.OnRequest(
            [](const QByteArray&) { return true; },
            [this] {
                if (sim_.WithheldCount() > qsizetype(due_.size()))
                    due_.push_back(ticks_ + lateTicks_);
                sim_.SetWithheld(false);
            },
            MeterSim::When::AfterAnswer);
    }

    ~TickPacedReplies()
    {
        for (const int hook : hooks_)
            sim_.RemoveHook(hook);
        sim_.SetWithheld(false);
    }
    TickPacedReplies(const TickPacedReplies&) = delete;
    TickPacedReplies& operator=(const TickPacedReplies&) = delete;

    // Every request to a meter: its first byte is an address byte.
    static MeterSim::Matcher AnyMeterRequest()
    {
        return [](const QByteArray& request) { return !request.isEmpty() && quint8(request[0]) >= 0x80; };
    }

private:
    MeterSim& sim_;
    int lateTicks_;
    QObject context_;
    qint64 ticks_ = 0;
    std::deque<qint64> due_;
    int hooks_[2] = {};
};
