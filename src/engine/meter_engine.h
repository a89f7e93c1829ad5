#pragma once

#include "archive_read.h"
#include "link/line_address.h"
#include "link/link_choice.h"
#include "meter_identity.h"
#include "read_failure.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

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
};

// What a connect came to.
struct ConnectResult {
    ReadFailure failure = ReadFailure::None;
    QString message; // an error's message and detail, for the failures that carry one
    QString detail;
    MeterIdentity identity;
};

// What a read of the archive came to: how it failed, if it did, who the
// meter was, and the read as far as it went.
struct ArchiveReadResult {
    ReadFailure failure = ReadFailure::None;
    QString message;
    QString detail;
    MeterIdentity identity;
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

    // Connects to the meter: a modem call that is up to the same number and
    // carries reads is used as it is; otherwise the line is closed, opened
    // and left to settle, the modem dials, and the meter is identified. A
    // meter that stays silent through a call that was up is dialled again once.
    ConnectResult Connect(const MeterReach& reach);
    // Connects and reads the period; the read's request gives the period,
    // the direction and the present. Never raises: a failure is in the result.
    ArchiveReadResult ReadArchive(const MeterReach& reach, ArchiveReadRequest request);
    // The read under way ends after its record; a dial ends at once.
    void Stop();
    // "+++", the pause and "ATH" when a call is up, and the line closed.
    void HangUp();

signals:
    // Connecting is over and the records begin (or not, when it failed).
    void Connected(const ConnectResult& result);

private:
    ConnectResult ConnectSteps(const MeterReach& reach);
    ConnectResult ConnectAnew(const MeterReach& reach, int& waitTicks);
    ReadFailure FailureOf(const QlmError& error, int sessionBefore, bool recordsRead) const;

    std::unique_ptr<ByteLine> ownPort_;
    QTimer ownClock_;
    ByteLine* port_;
    QTimer* clock_;
    std::unique_ptr<MeterLine> line_;
    std::unique_ptr<MeterLink> link_;
    std::unique_ptr<ArchiveReader> reader_;
    int waitTicks_ = 10;
};
