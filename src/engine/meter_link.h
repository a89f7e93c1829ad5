#pragma once

#include "link/line_address.h"
#include "link_state.h"
#include "protocol/modem_call.h"
#include "protocol/reply_progress.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

class MeterLine;

// What a dial came to: all the modem said (its result may stand behind the
// echo of the dial) and the result word found in it. `cancelled`: the dial
// was ended before the modem answered.
struct DialResult {
    QByteArray said;
    DialAnswer answer = DialAnswer::Pending;
    bool cancelled = false;
};

// The link to the meters over the line: the port opened for them, the
// modem's dial and hang-up, and an explicit state that says which of these
// is under way. Its waits are the line's, so they pump the calling thread's
// events; the state is told as it changes, before the wait it begins.
class MeterLink : public QObject {
    Q_OBJECT
public:
    explicit MeterLink(MeterLine& line, QObject* parent = nullptr);

    LinkState State() const { return state_; }
    LinkReach Reach() const { return reach_; }

    // Opens `line` (a serial port at 9600 8N1); its errors are raised as
    // they come. The state stays Opening until the next step begins: the
    // caller lets the line settle first.
    void Open(const LineAddress& line);

    // Dials `number` (a number the dial text allows) and waits up to
    // `waitTicks` for the modem's answer, or until CancelDial. On CONNECT
    // the modem is told it may send and the call is up from `now`; on any
    // other end the line stays open with no call.
    DialResult Dial(const QString& number, int waitTicks, const QDateTime& now = QDateTime::currentDateTime());
    // The last dial's result, kept until the next dial.
    const DialResult& LastDial() const { return lastDial_; }
    // Ends a dial under way at once: its caller hangs up.
    void CancelDial() { dialCancelled_ = true; }

    // The meter is asked who it is; `answered` tells the link what came of
    // it. An identification an error broke off tells nothing of the meter.
    void BeginIdentify();
    void EndIdentify(bool answered);
    void BreakOffIdentify() { Settle(); }

    // The modem call of the last dial, while it is up on the open line.
    bool CallUp() const;
    // Up to `number` on the line named `lineName`, and the meter answered
    // its last request through it: the next flow can use it without dialling.
    bool CallCarries(const QString& lineName, const QString& number) const;
    QDateTime CallSince() const { return call_.Since(); }
    // The call ended under the program (the line raised CallLostError): the
    // line stays open, the modem in command mode, nothing behind it known.
    void CallLost();
    // Whether the meter answered the last request (the call's knowledge).
    void MeterAnswered(bool answered) { call_.MeterAnswered(answered); }

    // "+++", a pause of `pauseTicks`, "ATH" and the port closed, whatever
    // happens to the commands; the call is over for the program at once.
    // Gives the port's Close result.
    bool HangUp(int pauseTicks);
    // Closes the port (DTR and RTS dropped). Gives the port's Close result.
    bool Close();

signals:
    void StateChanged(LinkState state);
    // The modem's call ended under the program (CallLost).
    void CallEnded();

private:
    void SetState(LinkState state);
    // Ready on an open line, Closed on one that went.
    void Settle();
    // The port is closed: nothing behind it is known any more.
    void Closed();

    MeterLine& line_;
    LinkState state_ = LinkState::Closed;
    LinkReach reach_ = LinkReach::Unknown;
    bool dialCancelled_ = false;
    DialResult lastDial_;
    ModemCall call_;
};
