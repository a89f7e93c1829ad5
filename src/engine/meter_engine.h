#pragma once

#include "archive_read.h"
#include "link/line_address.h"
#include "link/link_choice.h"
#include "meter_identity.h"
#include "protocol/reply_progress.h"
#include "read_failure.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class MeterLine;
class MeterLink;
class QlmError;
class ByteLine;

// How to reach a meter: its line, the link over it (a link mode or a
// number to dial) and the meter's number on the line.
struct MeterReach {
    LineAddress line;
    LinkChoice link;
    int meter = 1;
    // The reply wait raised for a slow line, in milliseconds; -1: the user's setting.
    int waitMs = -1;
    // How often a read dials again when its call drops; -1: the user's setting.
    int redials = -1;
    // How long opening a line that connects (TCP) may wait; -1: the line's default.
    int connectTimeoutMs = -1;
};

// What a connect came to.
struct ConnectResult {
    ReadFailure failure = ReadFailure::None;
    QString message; // an error's message and detail, for the failures that carry one
    QString detail;
    MeterIdentity identity;

    // Raises the error the connect came to, for the failures that carry a message.
    void RaiseError() const;
    // The text that says why: the error's message, or the failure's own text
    // (a silent meter's says what the line saw).
    QString FailureText() const;
};

// What a read of the archive came to: how it failed, if it did, who the
// meter was, and the read as far as it went.
struct ArchiveReadResult {
    ReadFailure failure = ReadFailure::None;
    QString message;
    QString detail;
    MeterIdentity identity;
    int meter = 1; // the address the records were asked at
    ArchiveRead read;
    int askedAgain = 0; // requests written again, beyond each one's first try
    // The line's learned delay, in ms, when it is longer than the link's own
    // wait; 0 on a line that answers within it.
    int lineDelayMs = 0;

    // The line could not be opened, or went: nothing more can be read on it.
    bool LineFailed() const { return failure == ReadFailure::PortFailed || failure == ReadFailure::LineLost; }
    // The text that says why, on its first line: the error's message or the failure's own text.
    QString FailureText() const;
};

// One line to the meters and everything said over it: the byte line (a
// serial port unless another is given), the clock that ticks its waits,
// the line, the link, and the archive read. Every call is synchronous and
// waits by pumping the events of the thread it runs on, so an engine lives
// on one thread and serves one line.
class MeterEngine : public QObject {
    Q_OBJECT
public:
    explicit MeterEngine(int tickMs = 6, QObject* parent = nullptr);
    // Speaks over `port`, which opens the lines the reaches name.
    explicit MeterEngine(std::unique_ptr<ByteLine> port, int tickMs = 6, QObject* parent = nullptr);
    // Speaks over a port and waits by a clock that its owner keeps (a
    // window's own controls), both outliving the engine; the owner ticks
    // the line (Line().Tick()) on every tick of the clock.
    MeterEngine(ByteLine& port, QTimer& clock, QObject* parent = nullptr);
    ~MeterEngine() override;

    ByteLine& Port() { return *port_; }
    MeterLine& Line() { return *line_; }
    MeterLink& Link() { return *link_; }
    ArchiveReader& Reader() { return *reader_; }
    int TickMs() const { return clock_->interval(); }
    // The reply wait of the last connect's link, in ticks.
    int ReplyWaitTicks() const { return waitTicks_; }

    // The reply wait of a link whose own is `linkTicks` ticks, raised to `waitMs`
    // (-1: the user's setting).
    int WaitTicks(int linkTicks, int waitMs) const;

    // Where each request goes: the address this gives when the request is
    // written (a window's address box, which the user may change during a
    // wait). Without one, the reach's meter.
    void SetAddressSource(std::function<int()> source) { addressSource_ = std::move(source); }
    // The present a call is up from; the machine's clock unless given.
    void SetPresent(std::function<QDateTime()> now) { now_ = std::move(now); }

    // Connects to the meter: a modem call that is up to the same number and
    // carries reads is used as it is; otherwise the line is closed, opened
    // and left to settle, the modem dials, and the meter is identified. A
    // meter that stays silent through a call that was up is dialled again once.
    ConnectResult Connect(const MeterReach& reach);
    // Connects afresh whatever is up: the line closed and opened again (a
    // connection held across reads is used as it is), a dial, the
    // identification.
    ConnectResult ConnectAnew(const MeterReach& reach);
    // Brings the link up without asking any meter (a scan of the line asks
    // them itself): a call that is up to the same number and carries reads
    // is used as it is; otherwise the line is opened anew, left to settle and
    // the modem dials, as ConnectAnew does before it identifies. Failure
    // None: the link is up, ReplyWaitTicks its wait. Never raises.
    ConnectResult OpenLink(const MeterReach& reach);
    // Asks the meter on the open line who it is, with the reply wait of the
    // last connect. An address change asks the diameter once more after an
    // answered archive state.
    ConnectResult Identify(IdentifyForm form);
    // Connects and reads the period; the read's request gives the period,
    // the direction and the present. Never raises: a failure is in the result.
    ArchiveReadResult ReadArchive(const MeterReach& reach, ArchiveReadRequest request);
    // A read is under way (connecting or reading its records).
    bool ReadUnderWay() const { return readUnderWay_; }
    // The read under way ends after its record; a dial ends at once, and
    // so does every wait of a read still connecting.
    void Stop();
    // The read under way ends after its record, or before its first when
    // it is still connecting, whose waits end at once; a dial goes on to its end.
    void StopRead();
    // The modem dials: CancelDial ends the dial at once, and the connect
    // that dials hangs up.
    bool Dialling() const;
    void CancelDial();
    // "+++", the pause and "ATH" when a call is up, and the line closed.
    void HangUp();
    // The same on any line, a closed one too: the port's errors are raised
    // (a closed line fails the first write). Gives the port's Close result.
    bool Disconnect();

    // Asks the meter for current reading `index`: its field as answered,
    // none when the answer stayed out. The port's errors are raised.
    std::optional<QString> AskReading(int index);

signals:
    // Connecting is over and the records begin (or not, when it failed).
    void Connected(const ConnectResult& result);
    // A read has ended, however it ended: its result, as ReadArchive gives it.
    void ReadEnded(const ArchiveReadResult& result);
    // The read's call dropped and is dialled again: the `attempt`-th of
    // `redials`, going on from record `record` (from 0).
    void Redialling(int attempt, int redials, int record);
    // The steps of a connect, as they come: the line opened; the modem's
    // dial ended (not cancelled); the link is up and the meter is to be
    // identified.
    void LineOpened();
    void Dialled(DialAnswer answer);
    void LinkReady();
    // The steps of an identification: the serial number answered (or
    // not), the diameter answered, the archive's state (its text, possibly
    // empty).
    void MeterAnswered(const SerialAnswer& serial);
    void MeterSilent();
    void DiameterAnswered(const QString& text);
    void ArchiveStateAnswered(const QString& text);

private:
    ConnectResult ConnectTo(const MeterReach& reach, ConnectResult (MeterEngine::*steps)(const MeterReach&));
    ConnectResult Guarded(const std::function<ConnectResult()>& steps);
    ConnectResult ConnectSteps(const MeterReach& reach);
    ConnectResult ConnectAnewSteps(const MeterReach& reach);
    ReadFailure LinkUpSteps(const MeterReach& reach);
    MeterIdentity IdentifySteps(IdentifyForm form);
    std::optional<QString> AskDiameterShown();
    int Address() const;
    // What an error that ended a connect or a read means; a call that ended
    // under it is over for the link too.
    ReadFailure FailureOf(const QlmError& error, int sessionBefore, bool recordsRead);
    // The read's call dropped: dials again while `redialsLeft` allows, until
    // the meter `first` answers; raises OtherMeterError when another does.
    bool CallAgain(const MeterReach& reach, const MeterIdentity& first, int redials, int& redialsLeft);
    void CutConnectWaits();

    std::unique_ptr<ByteLine> ownPort_;
    QTimer ownClock_;
    ByteLine* port_;
    QTimer* clock_;
    std::unique_ptr<MeterLine> line_;
    std::unique_ptr<MeterLink> link_;
    std::unique_ptr<ArchiveReader> reader_;
    int waitTicks_ = 10;
    // The reach under way: its meter, when no address source is given.
    int meter_ = 1;
    std::function<int()> addressSource_;
    std::function<QDateTime()> now_ = [] { return QDateTime::currentDateTime(); };
    bool readUnderWay_ = false;
};
