#include "meter_link.h"

#include "byte_line.h"
#include "meter_line.h"
#include "protocol/request_frames.h"
#include "scope_guard.h"

QString LinkReachText(LinkReach reach)
{
    switch (reach) {
    case LinkReach::Unknown:
        return {};
    case LinkReach::MeterAnswered:
        return QStringLiteral("QLM соединился");
    case LinkReach::MeterSilent:
        return QStringLiteral("QLM не соединился");
    case LinkReach::ModemNotConnected:
        return QStringLiteral("модем не соединился");
    case LinkReach::CallLost:
        return CallLostText;
    }
    return {};
}

MeterLink::MeterLink(MeterLine& line, QObject* parent) : QObject(parent), line_(line)
{
    connect(&line_.Port(), &ByteLine::LineLost, this, &MeterLink::Closed);
}

void MeterLink::SetState(LinkState state)
{
    // An unchanged state is not announced, so a lost line followed by Settle emits Closed once.
    if (state_ == state)
        return;
    state_ = state;
    emit StateChanged(state);
}

void MeterLink::Settle()
{
    if (line_.Port().Connected())
        SetState(LinkState::Ready);
    else
        Closed();
}

void MeterLink::Closed()
{
    // Cleared before the signal, so a slot that reads Reach() on Closed finds Unknown.
    reach_ = LinkReach::Unknown;
    SetState(LinkState::Closed);
}

void MeterLink::Open(const LineAddress& line)
{
    reach_ = LinkReach::Unknown;
    SetState(LinkState::Opening);
    OnError closedAgain([this] { Settle(); });
    line_.Port().OpenLine(line);
}

DialResult MeterLink::Dial(const QString& number, int waitTicks, const QDateTime& now)
{
    ByteLine& port = line_.Port();
    OnError settled([this] { Settle(); });
    lastDial_ = {};
    const QByteArray command = DialCommand(number);
    port.Write(command.constData(), int(command.size()));
    dialCancelled_ = false;
    DialResult& result = lastDial_;
    {
        SetState(LinkState::Dialling);
        ScopeExit dialEnds([this] { Settle(); });
        line_.WaitForTicks(waitTicks, [&] {
            return dialCancelled_ || !port.Connected() || DialAnswerEnded(port.Peek());
        });
    }
    result.cancelled = dialCancelled_;
    if (result.cancelled)
        return result;
    result.said = line_.ReadArrived();
    result.answer = DialAnswerOf(result.said);
    if (result.answer == DialAnswer::Connect) {
        port.CallConnected();
        call_.Connected(port.Name(), number, port.Session(), now);
        // A carrier the port reports high now is watched; one reported low
        // all along (an adapter without the line) tells nothing.
        line_.WatchCall(port.CarrierDetect().value_or(false));
    } else
        reach_ = LinkReach::ModemNotConnected;
    return result;
}

void MeterLink::BeginIdentify()
{
    SetState(LinkState::Identifying);
}

void MeterLink::EndIdentify(bool answered)
{
    // Set before Settle, so slots see the new reach with Ready, while a line that has gone still
    // ends as Unknown.
    reach_ = answered ? LinkReach::MeterAnswered : LinkReach::MeterSilent;
    Settle();
}

bool MeterLink::CallUp() const
{
    const ByteLine& port = line_.Port();
    return port.Connected() && !line_.CallLost() && call_.Up(port.Session());
}

bool MeterLink::CallCarries(const QString& lineName, const QString& number) const
{
    const ByteLine& port = line_.Port();
    return port.Connected() && !line_.CallLost() && call_.Carries(lineName, number, port.Session());
}

void MeterLink::CallLost()
{
    call_.Ended();
    line_.EndCallWatch();
    reach_ = LinkReach::CallLost;
    Settle();
    emit CallEnded();
}

bool MeterLink::HangUp(int pauseTicks)
{
    ByteLine& port = line_.Port();
    call_.Ended();
    line_.EndCallWatch();
    SetState(LinkState::HangingUp);
    // Whatever happens to the commands, the port is closed after them.
    ScopeExit closed([this] { Settle(); });
    const QByteArray escape = EscapeCommand();
    port.Write(escape.constData(), int(escape.size()));
    line_.WaitForTicks(pauseTicks);
    const QByteArray hangUp = HangUpCommand();
    port.Write(hangUp.constData(), int(hangUp.size()));
    return Close();
}

bool MeterLink::Close()
{
    // Closed even when the port raises on the way.
    ScopeExit closed([this] { Closed(); });
    return line_.Port().Close();
}
