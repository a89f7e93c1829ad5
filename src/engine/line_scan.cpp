#include "line_scan.h"

#include "byte_line.h"
#include "meter_identity.h"
#include "meter_line.h"
#include "meter_link.h"
#include "protocol/bus_answers.h"
#include "protocol/field_parse.h"
#include "protocol/line_delay.h"
#include "protocol/request_frames.h"
#include "qlm_error.h"
#include "scope_guard.h"

#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <exception>
#include <map>

namespace {

// After an answer's field, its CR LF: two bytes, or this many ticks of quiet.
constexpr int AnswerEndTicks = 2;

} // namespace

QString LineScanResult::FailureText() const
{
    QString text = ReadFailureText(failure);
    if (text.isEmpty())
        text = message;
    if (!detail.isEmpty())
        text += QLatin1Char('\n') + detail;
    return text;
}

LineScan::LineScan(MeterEngine& engine, QObject* parent) : QObject(parent), engine_(engine) {}

void LineScan::Stop()
{
    stopped_ = true;
    engine_.CancelDial();
}

LineScanResult LineScan::Run(const MeterReach& reach)
{
    stopped_ = false;
    throughModem_ = reach.link.ThroughModem();
    LineScanResult result;
    const int sessionBefore = engine_.Port().Session();
    const ConnectResult link = engine_.OpenLink(reach);
    if (link.failure != ReadFailure::None) {
        result.failure = link.failure;
        result.message = link.message;
        result.detail = link.detail;
        result.stopped = stopped_ || link.failure == ReadFailure::DialCancelled;
        return result;
    }
    const bool sameSession = engine_.Port().Session() == sessionBefore;
    try {
        AskEveryAddress(result, sameSession);
        if (!stopped_)
            AskDiameters(result);
    } catch (const QlmError& error) {
        if (engine_.Port().Connected())
            result.failure = dynamic_cast<const LineNoiseError*>(&error) ? ReadFailure::LineNoisy : ReadFailure::Fault;
        else
            result.failure = ReadFailure::LineLost;
        result.message = error.message();
        result.detail = error.detail();
    }
    if (result.failure == ReadFailure::None && !engine_.Port().Connected())
        result.failure = ReadFailure::LineLost;
    result.stopped = stopped_;
    return result;
}

void LineScan::AskEveryAddress(LineScanResult& result, bool sameSession)
{
    MeterLine& line = engine_.Line();
    MeterLink& link = engine_.Link();
    ByteLine& port = engine_.Port();
    const int tickMs = std::max(engine_.TickMs(), 1);
    const auto ticksOf = [tickMs](int ms) { return (ms + tickMs - 1) / tickMs; };

    // The wait: the link's own (or --wait-ms), raised to the delay this line
    // is known to answer within (its smoothed delay and one spread, from
    // what it learned in its session and from the answers that come now).
    // No longer: an answer that comes later is credited all the same, and a
    // read's conservative wait, taken 31 times, would make minutes of it.
    const int floorMs = engine_.ReplyWaitTicks() * tickMs;
    const int limitMs = std::max(throughModem_ ? LineDelay::ModemLimitMs : LineDelay::DirectLimitMs, floorMs);
    LineDelay delay = sameSession && line.Delay().Learned() ? line.Delay() : LineDelay();
    delay.SetBounds(floorMs, limitMs);
    const auto waitMs = [&] {
        return delay.Learned() ? std::clamp(delay.SmoothedMs() + delay.SpreadMs(), floorMs, limitMs) : floorMs;
    };

    // Everything the line says from the first request on, and when each
    // address was asked (ms on `clock`; -1 not yet).
    QByteArray heard;
    std::array<qint64, LastAddress + 1> askedAt;
    askedAt.fill(-1);
    std::map<int, qsizetype> answerEnds; // address -> where its field ends in `heard`
    QElapsedTimer clock;
    clock.start();
    const auto take = [&] {
        heard += line.ReadArrived();
        for (const BusAnswer& answer : BusAnswersIn(heard, FirstAddress, LastAddress, FieldNeed::Number)) {
            // An address not asked yet answers nothing of this scan; the
            // first answer of an address is its own (each is asked once).
            if (askedAt[std::size_t(answer.address)] < 0 || answerEnds.contains(answer.address))
                continue;
            answerEnds[answer.address] = answer.end;
            delay.Sample(int(clock.elapsed() - askedAt[std::size_t(answer.address)]));
            ScannedMeter meter;
            meter.address = answer.address;
            meter.serialField = answer.field;
            meter.serialText = WholeNumberText(StrictNumberOf(answer.field).value_or(0));
            result.meters.append(meter);
            emit MeterFound(meter.address, meter.serialText);
        }
    };

    link.BeginIdentify();
    const int errorsBefore = std::uncaught_exceptions();
    ScopeExit identified([&] {
        if (std::uncaught_exceptions() > errorsBefore) {
            link.BreakOffIdentify();
        } else {
            link.MeterAnswered(!result.meters.isEmpty());
            link.EndIdentify(!result.meters.isEmpty());
        }
    });
    // What came before the first request is no answer of this scan.
    port.TakeStale();
    for (int address = FirstAddress; address <= LastAddress && !stopped_ && port.Connected(); ++address) {
        emit Asking(address);
        if (stopped_)
            break;
        const MeterRequest request = SerialNumberRequest(AddressByteOf(address));
        askedAt[std::size_t(address)] = clock.elapsed();
        result.lastAsked = address;
        port.Write(request.bytes.constData(), int(request.bytes.size()));
        int answeredTick = -1;
        line.WaitForTicks(ticksOf(waitMs()), [&] {
            take();
            if (stopped_ || !port.Connected())
                return true;
            const auto end = answerEnds.find(address);
            if (end == answerEnds.end())
                return false;
            if (answeredTick < 0)
                answeredTick = line.TickCount();
            return heard.size() >= end->second + 2 || line.TickCount() - answeredTick >= AnswerEndTicks;
        });
        take();
    }
    // The answers still on their way to the last addresses asked.
    const auto allAnswered = [&] { return int(answerEnds.size()) == LastAddress - FirstAddress + 1; };
    if (!stopped_ && port.Connected() && !allAnswered())
        line.WaitForTicks(ticksOf(std::max(2 * waitMs(), delay.UpperBoundMs())), [&] {
            take();
            return stopped_ || !port.Connected() || allAnswered();
        });
    take();
    std::sort(result.meters.begin(), result.meters.end(),
              [](const ScannedMeter& a, const ScannedMeter& b) { return a.address < b.address; });
}

void LineScan::AskDiameters(LineScanResult& result)
{
    for (ScannedMeter& meter : result.meters) {
        if (stopped_ || !engine_.Port().Connected())
            return;
        const std::optional<QString> diameter =
            AskDiameter(engine_.Line(), engine_.Link(), meter.address, engine_.ReplyWaitTicks());
        if (diameter) {
            meter.diameterText = *diameter;
            emit DiameterFound(meter.address, meter.diameterText);
        }
    }
}
