/*
 * Wraps one QSerialPort: the setters store name, parity and stop bits, and Open applies them to
 * the line. Read and Write raise QlmError on a closed port, so Open has to come first. Arriving
 * bytes are announced by RxChar but stay buffered until Read takes them.
 */
#include "bcomport.h"

#include "qlm_error.h"

#include <QSerialPortInfo>

TBComPort::TBComPort(QObject* parent) : QObject(parent)
{
    // The count is everything waiting unread, not just the bytes that arrived last.
    connect(&serial_, &QSerialPort::readyRead, this, [this] { emit RxChar(int(serial_.bytesAvailable())); });
}

TBComPort::~TBComPort()
{
    serial_.close();
}

void TBComPort::SetPort(const QString& port)
{
    // Setting the same name again is accepted even while the port is open.
    if (serial_.isOpen() && port != port_)
        throw QlmError(QStringLiteral("Нельзя менять свойство, пока порт открыт"));
    port_ = port;
}

void TBComPort::SetStopBits(QSerialPort::StopBits stopBits)
{
    // Takes effect at the next real opening; a port already open keeps its setting.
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

bool TBComPort::Open()
{
    if (serial_.isOpen())
        return true;
    serial_.setPortName(port_);
    if (!serial_.open(QIODevice::ReadWrite))
        throw QlmError(QStringLiteral("Ошибка функции SetupComm"), serial_.errorString());
    serial_.setBaudRate(QSerialPort::Baud9600);
    serial_.setDataBits(QSerialPort::Data8);
    serial_.setParity(parity_);
    serial_.setStopBits(stopBits_);
    serial_.setFlowControl(QSerialPort::NoFlowControl);
    // Needs the port open; drops bytes left from before, so they are not read as a reply.
    serial_.clear(QSerialPort::AllDirections);
    return true;
}

bool TBComPort::Close()
{
    serial_.close();
    return true;
}

int TBComPort::Write(const void* buffer, int count)
{
    if (!serial_.isOpen())
        throw QlmError(QStringLiteral("Ошибка записи в порт"));
    const qint64 written = serial_.write(static_cast<const char*>(buffer), count);
    // Blocks for at most 100 ms a byte plus one second: 8 bytes give 1800 ms.
    serial_.waitForBytesWritten(100 * count + 1000);
    return int(written);
}

int TBComPort::Read(void* buffer, int count)
{
    if (!serial_.isOpen())
        throw QlmError(QStringLiteral("Ошибка чтения из порта"));
    // Does not wait: returns what has already arrived, up to `count`, which may be 0.
    return int(serial_.read(static_cast<char*>(buffer), count));
}

void TBComPort::SetRTS(bool on)
{
    serial_.setRequestToSend(on);
}

QStringList TBComPort::ListSerialPorts()
{
    QStringList ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.append(info.systemLocation());
    std::sort(ports.begin(), ports.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return ports;
}
