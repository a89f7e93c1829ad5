#pragma once

#include "link/line_address.h"
#include "qlm_error.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <optional>

// Every byte written to and read from the meter line, as hex with a time
// stamp: QT_LOGGING_RULES="qlm.link=true".
Q_DECLARE_LOGGING_CATEGORY(lcLink)

// The far end took the line and let it go before anything came through it
// (a converter busy with another client): no meter was reached on it.
class LineRefusedError : public QlmError {
public:
    using QlmError::QlmError;
};

// A byte stream to the meters, as the line, the link and the engine use it:
// opened and closed, written whole, read as the bytes arrive, and told lost
// when it goes under the program. A serial port is one; whatever carries the
// meter's bytes unchanged can be another. Every failure is raised as
// QlmError with the text the technician knows, and the system's own reason,
// when there is one, as its detail. What belongs to one kind of line alone
// (a serial port's parity, stop bits and control lines) stays in it.
class ByteLine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The line as the program names it (the port box's text).
    virtual QString Name() const = 0;
    // Opens `line` for this program alone, dropping whatever it held before;
    // true at once when it is already open there. Raises when it cannot be
    // opened, or when another line is open.
    virtual bool OpenLine(const LineAddress& line) = 0;
    // Closes the line, emptying its input. Always true; a failure on the
    // way is raised once the line is closed.
    virtual bool Close() = 0;
    virtual bool Connected() const = 0;

    // Returns once the bytes are written, or raises when the write fails or
    // takes too long.
    virtual int Write(const void* buffer, int count) = 0;
    // Returns at once with at most `count` bytes that have already arrived,
    // stored from the start of `buffer`; bytes beyond `count` stay.
    virtual int Read(void* buffer, int count) = 0;
    // What has arrived and not been read yet, left where it is.
    virtual QByteArray Peek() = 0;
    // Drops what has arrived and not been read, tracing it as stale, and
    // gives the bytes dropped: they came after their exchange ended.
    virtual QByteArray TakeStale() = 0;
    // Counts the opens: tells whether the line was closed and opened again
    // since a moment (its input was emptied in between).
    virtual int Session() const = 0;

    // A modem's call is up on the line: a serial port tells the modem it may
    // send. Nothing for a line that has no such signal.
    virtual void CallConnected() {}
    // The modem's carrier (DCD) as the line reports it; nothing where it
    // reports none (a pseudo-terminal, a line with no such signal).
    virtual std::optional<bool> CarrierDetect() const { return std::nullopt; }

    // How long an open may wait for the far end to take the line (a TCP
    // connection); nothing for a line that opens at once.
    virtual void SetConnectTimeoutMs(int /*ms*/) {}
    // Opening the line is a connection the far end has to accept, and may
    // accept for one client only (a converter): a read that finds it open to
    // the same place goes on over it, as over a modem call that is up,
    // instead of opening it anew.
    virtual bool HeldAcrossReads() const { return false; }

signals:
    // Bytes arrived.
    void RxChar(int count);
    // The line went under the program (the device vanished, a read or
    // write failed) and it is closed.
    void LineLost();
};
