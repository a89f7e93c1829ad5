#pragma once

#include "byte_line.h"

#include <QSerialPort>
#include <QString>
#include <QStringList>

// The serial line to the meter: 9600 baud, 8 data bits, no parity, 1 stop
// bit, binary, no flow control, DTR and RTS raised while open. Every failure
// is raised as QlmError with the text the technician knows, and the
// system's own reason, when there is one, as its detail.
class TBComPort : public ByteLine {
    Q_OBJECT
public:
    explicit TBComPort(QObject* parent = nullptr);
    ~TBComPort() override;

    QString Port() const { return port_; }
    QString Name() const override { return port_; }
    // Sets the port to the line's path, 8N1, and opens it.
    bool OpenLine(const LineAddress& line) override;
    // Raises RTS: the modem may send.
    void CallConnected() override { SetRTS(true); }
    // DCD as the port's driver reports it; nothing where the device has no
    // modem lines (a pseudo-terminal) or the port is closed.
    std::optional<bool> CarrierDetect() const override;
    // Raises when the port is open and the name differs.
    void SetPort(const QString& port);
    void SetStopBits(QSerialPort::StopBits stopBits);
    void SetParity(QSerialPort::Parity parity);

    // Opens `Port` for this program alone; true at once when already open.
    // Whatever the line held before the open is dropped.
    bool Open();
    // Lowers DTR and RTS, empties the line's input and closes.
    // Always true; a failure to lower the lines or drop the queues is raised
    // once the port is closed.
    bool Close() override;
    bool Connected() const override;

    // Returns once the bytes are written, or raises when the write fails or
    // outlasts 100 ms per byte plus 1000 ms.
    int Write(const void* buffer, int count) override;
    // Returns at once with at most `count` bytes that have already arrived,
    // stored from the start of `buffer`; the rest of `buffer` is untouched
    // and bytes beyond `count` stay for the next read.
    int Read(void* buffer, int count) override;
    void SetRTS(bool on);

    // What has arrived and not been read yet, left where it is; empty while
    // the port is closed.
    QByteArray Peek() override;
    // Drops what has arrived and not been read, tracing it as stale: bytes
    // that came after their exchange ended belong to no request. Gives the
    // bytes dropped.
    QByteArray TakeStale() override;
    // Counts the opens: tells whether the line was closed and opened again
    // since a moment (the line's input was emptied in between).
    int Session() const override { return session_; }

    // The system's serial ports as device paths, sorted as text without
    // regard to case.
    static QStringList ListSerialPorts();
    // Ascending text order without regard to case: "ttyS10" before "ttyS2".
    static void SortPortNames(QStringList& names);

private:
    void OnError(QSerialPort::SerialPortError error);
    bool SetControlLine(bool (QSerialPort::*set)(bool), bool on);
    [[noreturn]] void FailOpen(const QString& message);
    QString OpenFailureMessage(QSerialPort::SerialPortError error) const;
    QString DevicePath() const;
    QString Reason() const;

    QSerialPort serial_;
    QString port_ = QStringLiteral("COM2");
    QSerialPort::StopBits stopBits_ = QSerialPort::OneStop;
    QSerialPort::Parity parity_ = QSerialPort::NoParity;
    // Why the line was closed under the program (a vanished device, a
    // failed read or write); shown with the next Read or Write.
    QString lostReason_;
    int session_ = 0;
};
