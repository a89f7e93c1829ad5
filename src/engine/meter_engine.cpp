#include "meter_engine.h"

#include "archive/pipe_limit.h"
#include "bcomport.h"
#include "last_port.h"
#include "link_waits.h"
#include "meter_line.h"
#include "meter_link.h"
#include "protocol/reply_wait.h"
#include "qlm_error.h"
#include "reply_wait_setting.h"

namespace {


} // namespace

QString ArchiveReadResult::FailureText() const
{
    const QString fixed = ReadFailureText(failure);
    return fixed.isEmpty() ? message : fixed;
}

MeterEngine::MeterEngine(int tickMs, QObject* parent) : MeterEngine(std::make_unique<TBComPort>(), tickMs, parent) {}

MeterEngine::MeterEngine(std::unique_ptr<ByteLine> port, int tickMs, QObject* parent)
    : MeterEngine(*port, ownClock_, parent)
{
    ownPort_ = std::move(port);
    ownClock_.setInterval(tickMs);
    ownClock_.setTimerType(Qt::PreciseTimer);
    connect(&ownClock_, &QTimer::timeout, this, [this] { line_->Tick(); });
}

MeterEngine::MeterEngine(ByteLine& port, QTimer& clock, QObject* parent)
    : QObject(parent), port_(&port), clock_(&clock)
{
    line_ = std::make_unique<MeterLine>(*port_, *clock_);
    link_ = std::make_unique<MeterLink>(*line_);
    reader_ = std::make_unique<ArchiveReader>(*line_, *link_);
}

MeterEngine::~MeterEngine()
{
    // A last wait must not outlive what it waits on.
    line_->SetClosing(true);
}

int MeterEngine::WaitTicks(int linkTicks, int waitMs) const
{
    return ::ReplyWaitTicks(linkTicks, waitMs >= 0 ? waitMs : ReplyWaitSettingMs(), clock_->interval());
}

ConnectResult MeterEngine::ConnectAnew(const MeterReach& reach, int& waitTicks)
{
    ConnectResult result;
    const std::optional<QString> number =
        reach.link.Dials() ? std::optional<QString>(reach.link.Number()) : std::nullopt;
    waitTicks = WaitTicks(DirectWaitTicks, reach.waitMs);
    // A modem's answers may come seconds after the request, a direct line's not.
    line_->SetReplyLimit(reach.link.ThroughModem() ? LineDelay::ModemLimitMs : LineDelay::DirectLimitMs);
    link_->Close();
    link_->Open(reach.line);
    line_->WaitForTicks(waitTicks); // the line settles
    if (number) {
        const DialResult said = link_->Dial(*number, DialWaitTicks);
        if (said.cancelled) {
            link_->HangUp(EscapeWaitTicks);
            result.failure = ReadFailure::DialCancelled;
            return result;
        }
        if (said.answer != DialAnswer::Connect) {
            result.failure = ReadFailure::ModemNotConnected;
            return result;
        }
    }
    // Both GPRS links and a dialled modem need the modem's longer reply wait.
    if (reach.link.ThroughModem())
        waitTicks = WaitTicks(ModemWaitTicks, reach.waitMs);
    result.identity = IdentifyMeter(*line_, *link_, reach.meter, waitTicks);
    return result;
}

// The connect, raising the port's errors as they come.
ConnectResult MeterEngine::ConnectSteps(const MeterReach& reach)
{
    ConnectResult result;
    bool identified = false;
    if (reach.link.Dials()) {
        if (link_->CallCarries(reach.line.Text(), reach.link.Number())) {
            // The call is up: no dial, only the meter is asked who it is.
            result.identity = IdentifyMeter(*line_, *link_, reach.meter, waitTicks_);
            identified = result.identity.Identified();
        }
        // A call still up under a silent meter must not take a dial command.
        if (!identified && link_->CallUp())
            link_->HangUp(EscapeWaitTicks);
    }
    if (!identified)
        result = ConnectAnew(reach, waitTicks_);
    if (result.failure == ReadFailure::None && !result.identity.Identified())
        result.failure = ReadFailure::MeterSilent;
    if (result.identity.Identified())
        RememberConnectedPort(port_->Name());
    return result;
}

ReadFailure MeterEngine::FailureOf(const QlmError& error, int sessionBefore, bool recordsRead) const
{
    if (port_->Connected())
        return dynamic_cast<const LineNoiseError*>(&error) ? ReadFailure::LineNoisy : ReadFailure::Fault;
    // Opened for this read (or a call it used) and gone since: lost under it.
    return port_->Session() != sessionBefore || recordsRead ? ReadFailure::LineLost : ReadFailure::PortFailed;
}

ConnectResult MeterEngine::Connect(const MeterReach& reach)
{
    ConnectResult result;
    const std::optional<QString> refused = reach.link.Refusal();
    if (refused) {
        result.failure = ReadFailure::LinkRefused;
        result.message = *refused;
        return result;
    }
    const int sessionBefore = port_->Session();
    try {
        result = ConnectSteps(reach);
    } catch (const QlmError& error) {
        result.failure = FailureOf(error, sessionBefore, false);
        result.message = error.message();
        result.detail = error.detail();
    }
    return result;
}

ArchiveReadResult MeterEngine::ReadArchive(const MeterReach& reach, ArchiveReadRequest request)
{
    ArchiveReadResult result;
    request.meter = reach.meter;
    reader_->Begin(request);
    const std::optional<QString> refused = reach.link.Refusal();
    if (refused) {
        // A number that cannot be dialled leaves the line as it is.
        result.failure = ReadFailure::LinkRefused;
        result.message = *refused;
        result.read = reader_->Read();
        return result;
    }
    const int sessionBefore = port_->Session();
    const int triesAgainBefore = line_->TriesAgain();
    try {
        const ConnectResult connected = ConnectSteps(reach);
        result.failure = connected.failure;
        result.identity = connected.identity;
        emit Connected(connected);
        if (connected.failure != ReadFailure::DialCancelled) {
            reader_->SetWaitTicks(waitTicks_);
            reader_->SetDiameter(DiameterMmOf(connected.identity.diameterText));
            reader_->ReadAll();
        }
    } catch (const QlmError& error) {
        result.failure = FailureOf(error, sessionBefore, !reader_->Read().records.isEmpty());
        result.message = error.message();
        result.detail = error.detail();
    }
    result.read = reader_->Read();
    result.askedAgain = line_->TriesAgain() - triesAgainBefore;
    const LineDelay& delay = line_->Delay();
    if (delay.Learned() && delay.SmoothedMs() > delay.FloorMs())
        result.lineDelayMs = delay.SmoothedMs();
    return result;
}

void MeterEngine::Stop()
{
    if (link_->State() == LinkState::Dialling)
        link_->CancelDial();
    reader_->Stop();
}

void MeterEngine::HangUp()
{
    // As Disconnect hangs up: the modem's escape and hang-up go out on any
    // open line, a direct one too, where no modem hears them.
    if (port_->Connected())
        link_->HangUp(EscapeWaitTicks);
}
