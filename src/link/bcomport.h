#pragma once

#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>

// The serial line to the meter: 9600 baud, 8 data bits, no parity, 1 stop
// bit, binary, no flow control, DTR and RTS raised while open. Every failure
// is raised as QlmError with the text the technician knows.
class TBComPort : public QObject {
    Q_OBJECT
public:
    explicit TBComPort(QObject* parent = nullptr);
    ~TBComPort() override;

    QString Port() const { return port_; }
    void SetPort(const QString& port);
    void SetStopBits(QSerialPort::StopBits stopBits);
    void SetParity(QSerialPort::Parity parity);

    bool Open();
    bool Close();
    bool Connected() const;

    int Write(const void* buffer, int count);
    int Read(void* buffer, int count);
    void SetRTS(bool on);

    // The system's serial ports as device paths, sorted as text without
    // regard to case.
    static QStringList ListSerialPorts();

signals:
    void RxChar(int count);

private:
    QSerialPort serial_;
    QString port_ = QStringLiteral("COM2");
    QSerialPort::StopBits stopBits_ = QSerialPort::OneStop;
    QSerialPort::Parity parity_ = QSerialPort::NoParity;
};
