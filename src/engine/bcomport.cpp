#include "bcomport.h"

#include "line_trace.h"
#include "port_access.h"
#include "qlm_error.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSerialPortInfo>

#include <cerrno>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>


namespace {

const QString kNoSuchPort = QStringLiteral("Попытка открыть несуществующий COM-порт");
const QString kPortBusy = QStringLiteral("Порт занят другой программой");
const QString kSetupComm = QStringLiteral("Ошибка функции SetupComm");
const QString kSetCommState = QStringLiteral("Ошибка функции SetCommState");
const QString kEscapeCommFunction = QStringLiteral("Ошибка функции EscapeCommFunction");
const QString kPurgeComm = QStringLiteral("Ошибка функции PurgeComm");

constexpr qint64 kBufferSize = 2048;

} // namespace

TBComPort::TBComPort(QObject* parent) : ByteLine(parent)
{
    connect(&serial_, &QSerialPort::readyRead, this, [this] { emit RxChar(int(serial_.bytesAvailable())); });
    connect(&serial_, &QSerialPort::errorOccurred, this, &TBComPort::OnError);
}

TBComPort::~TBComPort()
{
    // At exit the lines drop and the port closes; no modem hang-up is sent.
    if (serial_.isOpen() && SetControlLine(&QSerialPort::setDataTerminalReady, false))
        SetControlLine(&QSerialPort::setRequestToSend, false);
    if (serial_.isOpen())
        serial_.close();
}

void TBComPort::SetPort(const QString& port)
{
    if (serial_.isOpen() && port != port_)
        throw QlmError(kLineOpenRefusal);
    port_ = port;
}

void TBComPort::SetStopBits(QSerialPort::StopBits stopBits)
{
    stopBits_ = stopBits;
}

void TBComPort::SetParity(QSerialPort::Parity parity)
{
    parity_ = parity;
}

bool TBComPort::Connected() const
{
    return serial_.isOpen();
}

std::optional<bool> TBComPort::CarrierDetect() const
{
    if (!serial_.isOpen())
        return std::nullopt;
    // Asked of the driver itself: QSerialPort raises an error on a device
    // without modem lines, which would be taken for a failing port.
    int bits = 0;
    if (::ioctl(int(serial_.handle()), TIOCMGET, &bits) != 0)
        return std::nullopt;
    return (bits & TIOCM_CAR) != 0;
}

void TBComPort::OnError(QSerialPort::SerialPortError error)
{
    // A vanished device keeps the descriptor readable, and Qt would report
    // the failed read on every pass of the event loop: close at once and
    // keep the reason for the next Read or Write.
    if (error != QSerialPort::ReadError && error != QSerialPort::WriteError && error != QSerialPort::ResourceError)
        return;
    if (!serial_.isOpen())
        return;
    lostReason_ = serial_.errorString();
    qCDebug(lcLink).noquote() << LineTraceStamp() << "lost" << port_
                              << lostReason_;
    serial_.close();
    emit LineLost();
}

QString TBComPort::Reason() const
{
    return serial_.error() == QSerialPort::NoError ? QString() : serial_.errorString();
}

bool TBComPort::SetControlLine(bool (QSerialPort::*set)(bool), bool on)
{
    serial_.clearError();
    if ((serial_.*set)(on))
        return true;
    // A pseudo-terminal has no modem control lines: nothing to raise.
    return serial_.error() == QSerialPort::UnsupportedOperationError;
}

QString TBComPort::OpenFailureMessage(QSerialPort::SerialPortError error) const
{
    if (error == QSerialPort::DeviceNotFoundError)
        return kNoSuchPort;
    // Qt reports a port locked by another program and a device this user may
    // not open alike; only in the second case is the device itself closed to us.
    if (error == QSerialPort::PermissionError
        && ::access(QFile::encodeName(DevicePath()).constData(), R_OK | W_OK) == 0)
        return kPortBusy;
    return kSetupComm;
}

QString TBComPort::DevicePath() const
{
    return port_.startsWith(QLatin1Char('/')) ? port_ : QStringLiteral("/dev/") + port_;
}

void TBComPort::FailOpen(const QString& message)
{
    const QString reason = Reason();
    serial_.close();
    lostReason_.clear();
    throw QlmError(message, reason);
}

bool TBComPort::OpenLine(const LineAddress& line)
{
    SetPort(line.path);
    SetStopBits(QSerialPort::OneStop);
    SetParity(QSerialPort::NoParity);
    return Open();
}

bool TBComPort::Open()
{
    if (serial_.isOpen())
        return true;
    lostReason_.clear();
    serial_.setPortName(port_);
    serial_.setReadBufferSize(kBufferSize);
    serial_.clearError();
    if (!serial_.open(QIODevice::ReadWrite)) {
        QString reason = Reason();
        const QSerialPort::SerialPortError error = serial_.error();
        const QString message = OpenFailureMessage(error);
        serial_.clearError();
        // The commonest first failure on Linux: a user outside the device's
        // group. Say which group, and how to join it.
        const QByteArray device = QFile::encodeName(DevicePath());
        if (error == QSerialPort::PermissionError && ::access(device.constData(), R_OK | W_OK) != 0
            && errno == EACCES) {
            const QString group = DeviceGroup(DevicePath());
            if (!group.isEmpty())
                reason += QLatin1Char('\n') + PortPermissionHint(DevicePath(), group);
        }
        throw QlmError(message, reason);
    }
    serial_.clearError();
    if (!serial_.setBaudRate(QSerialPort::Baud9600) || !serial_.setDataBits(QSerialPort::Data8)
        || !serial_.setParity(parity_) || !serial_.setStopBits(stopBits_)
        || !serial_.setFlowControl(QSerialPort::NoFlowControl))
        FailOpen(kSetCommState);
    if (!SetControlLine(&QSerialPort::setDataTerminalReady, true)
        || !SetControlLine(&QSerialPort::setRequestToSend, true))
        FailOpen(kEscapeCommFunction);
    // Closing does not drop what a pseudo-terminal holds: drop it here, so
    // nothing from before the open is read.
    serial_.clearError();
    if (!serial_.clear(QSerialPort::AllDirections))
        FailOpen(kPurgeComm);
    ++session_;
    qCDebug(lcLink).noquote() << LineTraceStamp() << "open" << port_;
    return true;
}

bool TBComPort::Close()
{
    if (serial_.isOpen()) {
        const bool lowered = SetControlLine(&QSerialPort::setDataTerminalReady, false)
                             && SetControlLine(&QSerialPort::setRequestToSend, false);
        QString reason = Reason();
        bool cleared = true;
        // Only the input: what was written last (a modem's "ATH") must still
        // go out, and the next open drops what is left either way.
        if (serial_.isOpen()) {
            serial_.clearError();
            cleared = serial_.clear(QSerialPort::Input);
            if (!cleared && reason.isEmpty())
                reason = Reason();
        }
        // A device that vanished under the calls above is closed already:
        // there are no lines to lower and nothing left to drop.
        const bool vanished = !serial_.isOpen();
        if (!vanished)
            serial_.close();
        lostReason_.clear();
        qCDebug(lcLink).noquote() << LineTraceStamp() << "close" << port_;
        if (!vanished && !lowered)
            throw QlmError(kEscapeCommFunction, reason);
        if (!vanished && !cleared)
            throw QlmError(kPurgeComm, reason);
    }
    lostReason_.clear();
    return true;
}

int TBComPort::Write(const void* buffer, int count)
{
    if (!serial_.isOpen())
        throw QlmError(kLineWriteFailed, lostReason_);
    const auto* bytes = static_cast<const char*>(buffer);
    TraceLineBytes("write", bytes, count);
    if (count <= 0)
        return 0;
    serial_.clearError();
    if (serial_.write(bytes, count) != count) {
        const QString reason = Reason();
        serial_.close();
        throw QlmError(kLineWriteFailed, reason);
    }
    const int limit = LineWriteLimitMs(count);
    QElapsedTimer clock;
    clock.start();
    while (serial_.isOpen() && serial_.bytesToWrite() > 0) {
        const int left = limit - int(clock.elapsed());
        if (left <= 0 || !serial_.waitForBytesWritten(left))
            break;
    }
    if (!serial_.isOpen())
        throw QlmError(kLineWriteFailed, lostReason_);
    if (serial_.bytesToWrite() > 0) {
        // Out of time: what is still queued would reach the meter in the
        // middle of a later request.
        const QString reason = Reason();
        serial_.clear(QSerialPort::Output);
        throw QlmError(kLineWriteFailed, reason);
    }
    return count;
}

int TBComPort::Read(void* buffer, int count)
{
    if (!serial_.isOpen())
        throw QlmError(kLineReadFailed, lostReason_);
    // Bytes the system holds that no event pass has fetched yet have
    // arrived all the same.
    if (serial_.bytesAvailable() < count)
        serial_.waitForReadyRead(0);
    if (!serial_.isOpen())
        throw QlmError(kLineReadFailed, lostReason_);
    serial_.clearError();
    auto* bytes = static_cast<char*>(buffer);
    const qint64 read = count > 0 ? serial_.read(bytes, count) : 0;
    if (read < 0) {
        const QString reason = Reason();
        serial_.close();
        throw QlmError(kLineReadFailed, reason);
    }
    TraceLineBytes("read ", bytes, read);
    return int(read);
}

QByteArray TBComPort::Peek()
{
    if (!serial_.isOpen())
        return {};
    return serial_.peek(serial_.bytesAvailable());
}

QByteArray TBComPort::TakeStale()
{
    if (!serial_.isOpen())
        return {};
    // What the system holds and no event pass has fetched yet is stale too.
    serial_.waitForReadyRead(0);
    if (!serial_.isOpen())
        return {};
    const QByteArray stale = serial_.readAll();
    if (!stale.isEmpty())
        TraceLineBytes("stale", stale.constData(), stale.size());
    return stale;
}

void TBComPort::SetRTS(bool on)
{
    if (!serial_.isOpen())
        throw QlmError(kEscapeCommFunction);
    if (!SetControlLine(&QSerialPort::setRequestToSend, on))
        throw QlmError(kEscapeCommFunction, Reason());
}

QStringList TBComPort::ListSerialPorts()
{
    QStringList ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.append(info.systemLocation());
    SortPortNames(ports);
    return ports;
}

void TBComPort::SortPortNames(QStringList& names)
{
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}
