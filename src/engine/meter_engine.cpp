#include "meter_engine.h"

#include "line_of_kind.h"

#include "archive/pipe_limit.h"
#include "bcomport.h"
#include "current_readings.h"
#include "last_port.h"
#include "link_waits.h"
#include "meter_line.h"
#include "meter_link.h"
#include "protocol/reply_wait.h"
#include "protocol/silence_diagnosis.h"
#include "qlm_error.h"
#include "redial_setting.h"
#include "reply_wait_setting.h"
#include "scope_guard.h"

#include <algorithm>
#include <exception>

void ConnectResult::RaiseError() const
{
    // A failure without a message, such as a silent meter, passes without raising.
    if (!message.isEmpty())
        throw QlmError(message, detail);
}

QString ConnectResult::FailureText() const
{
    if (failure == ReadFailure::MeterSilent)
        return identity.SilenceText();
    const QString fixed = ReadFailureText(failure);
    return fixed.isEmpty() ? message : fixed;
}

QString ArchiveReadResult::FailureText() const
{
    if (failure == ReadFailure::MeterSilent)
        return identity.SilenceText();
    const QString fixed = ReadFailureText(failure);
    return fixed.isEmpty() ? message : fixed;
}

MeterEngine::MeterEngine(int tickMs, QObject* parent) : MeterEngine(std::make_unique<LineOfKind>(), tickMs, parent) {}

// ownClock_ is not built yet when its reference is passed: the delegated constructor stores the
// address and hands the clock on only in its body, once the members exist.
MeterEngine::MeterEngine(std::unique_ptr<ByteLine> port, int tickMs, QObject* parent)
    : MeterEngine(*port, ownClock_, parent)
{
    ownPort_ = std::move(port);
    ownClock_.setInterval(tickMs);
    ownClock_.setTimerType(Qt::PreciseTimer);
    // Belongs to this constructor alone: a borrowed clock's owner ticks the line itself, and a
    // second connection would count each tick twice.
    connect(&ownClock_, &QTimer::timeout, this, [this] { line_->Tick(); });
}

MeterEngine::MeterEngine(ByteLine& port, QTimer& clock, QObject* parent)
    : QObject(parent), port_(&port), clock_(&clock)
{
    // Each object refers to the ones built before it. The members are declared in the same order,
    // so they are destroyed in reverse.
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
    // Zero counts as a given wait; only a negative one falls back to the user's setting.
    return ::ReplyWaitTicks(linkTicks, waitMs >= 0 ? waitMs : ReplyWaitSettingMs(), clock_->interval());
}

int MeterEngine::Address() const
{
    // Looked up for each request, so the questions of one identification can go to different
    // addresses.
    return addressSource_ ? addressSource_() : meter_;
}

std::optional<QString> MeterEngine::AskDiameterShown()
{
    const std::optional<QString> diameter = AskDiameter(*line_, *link_, Address(), waitTicks_);
    if (diameter)
        emit DiameterAnswered(*diameter);
    return diameter;
}

MeterIdentity MeterEngine::IdentifySteps(IdentifyForm form)
{
    MeterIdentity identity;
    link_->BeginIdentify();
    const int errorsBefore = std::uncaught_exceptions();
    ScopeExit identified([&] {
        if (std::uncaught_exceptions() > errorsBefore)
            link_->BreakOffIdentify();
        else
            link_->EndIdentify(identity.Identified());
    });
    const std::optional<SerialAnswer> serial = AskSerialNumber(*line_, *link_, Address(), waitTicks_);
    if (!serial) {
        identity.heard = line_->LastHeard();
        emit MeterSilent();
        return identity;
    }
    identity.serialAnswer = serial->field;
    identity.serialText = serial->text;
    RememberConnectedPort(port_->Name());
    emit MeterAnswered(*serial);
    if (const std::optional<QString> diameter = AskDiameterShown())
        identity.diameterText = *diameter;
    identity.archiveText = AskArchiveState(*line_, *link_, Address(), waitTicks_);
    emit ArchiveStateAnswered(identity.archiveText);
    if (form == IdentifyForm::AddressChange && identity.archiveText != NoArchiveText) {
        if (const std::optional<QString> diameter = AskDiameterShown())
            identity.diameterText = *diameter;
    }
    return identity;
}

ConnectResult MeterEngine::ConnectAnewSteps(const MeterReach& reach)
{
    ConnectResult result;
    result.failure = LinkUpSteps(reach);
    if (result.failure == ReadFailure::None)
        result.identity = IdentifySteps(IdentifyForm::Connect);
    return result;
}

// The line opened anew and settled, the modem dialled: the link is up for
// the meters when this gives None.
ReadFailure MeterEngine::LinkUpSteps(const MeterReach& reach)
{
    const std::optional<QString> number =
        reach.link.Dials() ? std::optional<QString>(reach.link.Number()) : std::nullopt;
    waitTicks_ = WaitTicks(DirectWaitTicks, reach.waitMs);
    // A modem's answers may come seconds after the request, a direct line's not.
    line_->SetReplyLimit(reach.link.ThroughModem() ? LineDelay::ModemLimitMs : LineDelay::DirectLimitMs);
    // A connection to the same place that is still up carries this read
    // too: the converter behind it may take no second client, and its
    // learned delay stays. What came since the last exchange is stale.
    if (port_->HeldAcrossReads() && port_->Connected() && port_->Name() == reach.line.path) {
        port_->TakeStale();
        emit LineOpened();
    } else {
        link_->Close();
        port_->SetConnectTimeoutMs(reach.connectTimeoutMs);
        link_->Open(reach.line);
        emit LineOpened();
        // The line settles for the link's own short pause, never the reply
        // wait, however long that was made for a slow line.
        line_->WaitForTicks(DirectWaitTicks);
    }
    if (number) {
        const DialResult said = link_->Dial(*number, DialWaitTicks, now_());
        if (said.cancelled) {
            link_->HangUp(EscapeWaitTicks);
            return ReadFailure::DialCancelled;
        }
        emit Dialled(said.answer);
        if (said.answer != DialAnswer::Connect)
            return ReadFailure::ModemNotConnected;
    }
    // Both GPRS links and a dialled modem need the modem's longer reply wait.
    if (reach.link.ThroughModem())
        waitTicks_ = WaitTicks(ModemWaitTicks, reach.waitMs);
    emit LinkReady();
    return ReadFailure::None;
}

ConnectResult MeterEngine::OpenLink(const MeterReach& reach)
{
    ConnectResult result;
    if (const std::optional<QString> refused = reach.link.Refusal()) {
        result.failure = ReadFailure::LinkRefused;
        result.message = *refused;
        return result;
    }
    meter_ = reach.meter;
    const int sessionBefore = port_->Session();
    try {
        if (reach.link.Dials() && link_->CallCarries(reach.line.Text(), reach.link.Number()))
            return result;
        // A call still up elsewhere must not take a dial command.
        if (link_->CallUp())
            link_->HangUp(EscapeWaitTicks);
        result.failure = LinkUpSteps(reach);
    } catch (const QlmError& error) {
        result.failure = FailureOf(error, sessionBefore, false);
        result.message = error.message();
        result.detail = error.detail();
    }
    return result;
}

// The connect, raising the port's errors as they come.
ConnectResult MeterEngine::ConnectSteps(const MeterReach& reach)
{
    ConnectResult result;
    bool identified = false;
    if (reach.link.Dials()) {
        // A call that ended while the line was idle is dialled anew at once.
        if (line_->CheckCall())
            link_->CallLost();
        if (link_->CallCarries(reach.line.Text(), reach.link.Number())) {
            // The call is up: no dial, only the meter is asked who it is.
            try {
                result.identity = IdentifySteps(IdentifyForm::Connect);
            } catch (const CallLostError&) {
                link_->CallLost();
                result = {};
            }
            identified = result.identity.Identified();
        }
        // A call still up under a silent meter must not take a dial command.
        if (!identified && link_->CallUp())
            link_->HangUp(EscapeWaitTicks);
    }
    if (!identified)
        result = ConnectAnewSteps(reach);
    return result;
}

ReadFailure MeterEngine::FailureOf(const QlmError& error, int sessionBefore, bool recordsRead)
{
    // The call went, not the line: the link is lost, not the meter silent.
    if (dynamic_cast<const CallLostError*>(&error)) {
        link_->CallLost();
        return ReadFailure::CallLost;
    }
    if (dynamic_cast<const OtherMeterError*>(&error))
        return ReadFailure::OtherMeter;
    // Taken and let go before a byte came back: nothing was reached on it.
    if (dynamic_cast<const LineRefusedError*>(&error))
        return ReadFailure::PortFailed;
    if (port_->Connected())
        return dynamic_cast<const LineNoiseError*>(&error) ? ReadFailure::LineNoisy : ReadFailure::Fault;
    // Opened for this read (or a call it used) and gone since: lost under it.
    return port_->Session() != sessionBefore || recordsRead ? ReadFailure::LineLost : ReadFailure::PortFailed;
}

ConnectResult MeterEngine::Guarded(const std::function<ConnectResult()>& steps)
{
    ConnectResult result;
    const int sessionBefore = port_->Session();
    try {
        result = steps();
    } catch (const QlmError& error) {
        result.failure = FailureOf(error, sessionBefore, false);
        result.message = error.message();
        result.detail = error.detail();
        return result;
    }
    // The steps return silence with no failure set, so it is named here; an earlier failure, such
    // as a failed dial, is kept.
    if (result.failure == ReadFailure::None && !result.identity.Identified())
        result.failure = ReadFailure::MeterSilent;
    return result;
}

ConnectResult MeterEngine::ConnectTo(const MeterReach& reach, ConnectResult (MeterEngine::*steps)(const MeterReach&))
{
    // A number that cannot be dialled leaves the line as it is.
    if (const std::optional<QString> refused = reach.link.Refusal()) {
        ConnectResult result;
        result.failure = ReadFailure::LinkRefused;
        result.message = *refused;
        return result;
    }
    // Set before the steps run, because Address() falls back to it when no source is given.
    meter_ = reach.meter;
    return Guarded([&] { return (this->*steps)(reach); });
}

ConnectResult MeterEngine::Connect(const MeterReach& reach)
{
    return ConnectTo(reach, &MeterEngine::ConnectSteps);
}

ConnectResult MeterEngine::ConnectAnew(const MeterReach& reach)
{
    return ConnectTo(reach, &MeterEngine::ConnectAnewSteps);
}

ConnectResult MeterEngine::Identify(IdentifyForm form)
{
    return Guarded([&] {
        ConnectResult result;
        result.identity = IdentifySteps(form);
        return result;
    });
}

ArchiveReadResult MeterEngine::ReadArchive(const MeterReach& reach, ArchiveReadRequest request)
{
    ArchiveReadResult result;
    request.meter = reach.meter;
    meter_ = reach.meter;
    result.meter = reach.meter;
    reader_->Begin(request);
    const std::optional<QString> refused = reach.link.Refusal();
    if (refused) {
        // A number that cannot be dialled leaves the line as it is.
        result.failure = ReadFailure::LinkRefused;
        result.message = *refused;
        result.read = reader_->Read();
        return result;
    }
    readUnderWay_ = true;
    ScopeExit readEnds([this] {
        readUnderWay_ = false;
        line_->ResumeWaits();
    });
    const int sessionBefore = port_->Session();
    const int triesAgainBefore = line_->TriesAgain();
    try {
        ConnectResult connected = ConnectSteps(reach);
        if (connected.failure == ReadFailure::None && !connected.identity.Identified())
            connected.failure = ReadFailure::MeterSilent;
        // Stopped while connecting: the identification was cut short, and
        // tells nothing of the meter.
        if (line_->WaitsCut() && connected.failure == ReadFailure::MeterSilent)
            connected.failure = ReadFailure::None;
        result.failure = connected.failure;
        result.identity = connected.identity;
        // The line's own faults say more than a silent meter: the emptying
        // the first record would begin with tells them.
        if (connected.failure == ReadFailure::MeterSilent)
            line_->EmptyOwed(waitTicks_);
        emit Connected(connected);
        // A meter that did not say who it is would leave every record of
        // the period unanswered: the read ends at its connect.
        const bool reached = connected.failure != ReadFailure::DialCancelled &&
                             connected.failure != ReadFailure::MeterSilent &&
                             connected.failure != ReadFailure::ModemNotConnected;
        if (reached) {
            int redialsLeft = reach.redials >= 0 ? reach.redials : RedialSetting();
            const int redials = redialsLeft;
            if (reach.link.Dials() && connected.identity.Identified())
                reader_->SetCallAgain(
                    [&, redials] { return CallAgain(reach, connected.identity, redials, redialsLeft); });
            else
                reader_->SetCallAgain({});
            ScopeExit noCallAgain([this] { reader_->SetCallAgain({}); });
            reader_->SetWaitTicks(waitTicks_);
            reader_->SetDiameter(DiameterMmOf(connected.identity.diameterText));
            // The records go to the address of the read's start.
            if (!reader_->Stopped()) {
                result.meter = Address();
                reader_->SetMeter(result.meter);
            }
            reader_->ReadAll();
        }
    } catch (const QlmError& error) {
        const ArchiveRead& read = reader_->Read();
        result.failure = FailureOf(error, sessionBefore, !read.records.isEmpty());
        result.message = error.message();
        result.detail = error.detail();
        // Lost among the records: what was kept says more than the port's
        // error, which follows on a line of its own.
        if (result.failure == ReadFailure::LineLost && read.recordsReached) {
            const int answered = int(std::count_if(read.records.cbegin(), read.records.cend(),
                                                   [](const ReadRecord& r) { return r.Answered(); }));
            result.message = LineLostText(answered, read.facts.planned);
            result.detail = QlmError(error.message(), error.detail()).fullText().replace(QLatin1Char('\n'),
                                                                                           QLatin1String(": "));
        }
    }
    result.read = reader_->Read();
    // The read keeps the words the user was told.
    if (result.failure == ReadFailure::LineLost && result.read.recordsReached)
        result.read.facts.failure = QlmError(result.message, result.detail).fullText();
    result.askedAgain = line_->TriesAgain() - triesAgainBefore;
    const LineDelay& delay = line_->Delay();
    if (delay.Learned() && delay.SmoothedMs() > delay.FloorMs())
        result.lineDelayMs = delay.SmoothedMs();
    emit ReadEnded(result);
    return result;
}

bool MeterEngine::CallAgain(const MeterReach& reach, const MeterIdentity& first, int redials, int& redialsLeft)
{
    link_->CallLost();
    while (redialsLeft > 0 && !reader_->Stopped()) {
        --redialsLeft;
        const int attempt = redials - redialsLeft;
        const int record = reader_->Read().recordNo;
        qCDebug(lcLink).noquote() << QStringLiteral("call lost at record %1: dialling again (%2 of %3)")
                                         .arg(record)
                                         .arg(attempt)
                                         .arg(redials);
        emit Redialling(attempt, redials, record);
        ConnectResult again;
        try {
            // The line opened anew: its delay and its silence are learned
            // anew; the read's present stays its first call's.
            again = ConnectAnewSteps(reach);
        } catch (const CallLostError&) {
            link_->CallLost(); // dropped again under the identification
            continue;
        }
        if (again.failure == ReadFailure::DialCancelled)
            return false;
        if (again.failure != ReadFailure::None || !again.identity.Identified())
            continue;
        if (again.identity.serialAnswer != first.serialAnswer) {
            qCDebug(lcLink).noquote() << "another meter answered the call:" << again.identity.serialText;
            throw OtherMeterError(OtherMeterText);
        }
        qCDebug(lcLink).noquote() << QStringLiteral("call up again: record %1 is read again").arg(record);
        reader_->SetWaitTicks(waitTicks_);
        return true;
    }
    return false;
}

void MeterEngine::CutConnectWaits()
{
    // A read still connecting has nothing to finish: its waits end now.
    if (readUnderWay_ && !reader_->Reading())
        line_->CutWaits();
}

void MeterEngine::Stop()
{
    CancelDial();
    reader_->Stop();
    CutConnectWaits();
}

void MeterEngine::StopRead()
{
    if (readUnderWay_) {
        reader_->Stop();
        if (!Dialling())
            CutConnectWaits();
    }
}

bool MeterEngine::Dialling() const
{
    return link_->State() == LinkState::Dialling;
}

void MeterEngine::CancelDial()
{
    // Does nothing outside a dial, so Stop() can call it at any time.
    if (Dialling())
        link_->CancelDial();
}

void MeterEngine::HangUp()
{
    if (port_->Connected())
        Disconnect();
}

bool MeterEngine::Disconnect()
{
    // The modem's escape and hang-up go out on any line, a direct one too,
    // where no modem hears them.
    return link_->HangUp(EscapeWaitTicks);
}

std::optional<QString> MeterEngine::AskReading(int index)
{
    // The leading :: selects the free function; the plain name would find this member. Before any
    // connect the wait is the initial 10 ticks.
    return ::AskReading(*line_, *link_, Address(), index, waitTicks_);
}
