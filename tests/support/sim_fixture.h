#pragma once

#include "bcomport.h"
#include "meter_line.h"
#include "meter_sim.h"
#include "number_text.h"
#include "own_port.h"
#include "protocol/reply_field.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// The engine's line with a simulated meter beside it, opened on the meter's
// port directly (through a link of the test's own, see OwnPort), on a
// direct line (10-tick waits) and a 6 ms clock, for tests of the exchange
// and of the simulator itself; no window.
class SimFixture : public testing::Test {
protected:
    SimFixture()
    {
        clock_.setInterval(6);
        clock_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&clock_, &QTimer::timeout, [this] { line_.Tick(); });
    }

    void StartOnSim(int simAddress = 1)
    {
        // The port lets go of the old meter's terminal before it goes.
        port_.Close();
        sim_ = std::make_unique<MeterSim>(simAddress);
        port_.SetPort(ownPort_.To(sim_->PortPath()));
        port_.Open();
        reply_.clear();
    }

    // The address the answers are sought for; text that is no number
    // can never be answered.
    void SetMeterNumber(const QString& text) { meter_ = ParseInteger(text); }

    // Exchanges the request as the flows do: its tries, the line's quiet, the
    // whole reply read. `m`, the protocol table's read count, cuts nothing.
    void Send(const QByteArray& request, int /*m*/)
    {
        reply_ = line_.Exchange(request, meter_, FieldNeed::Any, 10).bytes;
    }

    // Every byte the last exchange read.
    QByteArray Reply() const { return reply_; }

    // The reply field of the last exchange, or nothing when the meter did
    // not answer; FieldPos its address byte's 1-based position in the reply.
    std::optional<QString> Field() const
    {
        const auto match = Match();
        return match ? std::optional<QString>(match->text) : std::nullopt;
    }
    int FieldPos() const
    {
        const auto match = Match();
        return match ? match->pos : 0;
    }

    std::unique_ptr<MeterSim> sim_;
    OwnPort ownPort_;
    TBComPort port_;
    QTimer clock_;
    MeterLine line_{port_, clock_};

private:
    std::optional<ReplyFieldMatch> Match() const
    {
        return meter_ ? FindReplyField(reply_, *meter_, FieldNeed::Any) : std::nullopt;
    }

    std::optional<int> meter_ = 1;
    QByteArray reply_;
};
