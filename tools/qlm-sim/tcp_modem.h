#pragma once

#include "delay_line.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class MeterSim;
class QTcpSocket;
class TerminalEnd;

// A GPRS/LTE modem in front of one simulated line that calls the utility's
// server: it connects, sends its registration, then carries the meter's
// bytes over the connection unchanged both ways, with a heartbeat packet now
// and then. A refused or closed connection is called again after a pause,
// as such a modem does, for as long as it runs.
class TcpModem : public QObject {
    Q_OBJECT
public:
    struct Settings {
        QString host;
        quint16 port = 0;
        QByteArray registration;
        QByteArray heartbeat;       // the packet sent as a heartbeat
        int heartbeatMs = 0;        // 0: none
        int callAgainMs = 1000;     // the pause before calling again
        bool heartbeatInReply = false;
        DelayLine::Settings network;
    };

    TcpModem(MeterSim& line, Settings settings, QObject* parent = nullptr);
    ~TcpModem() override;

    // Makes the first call.
    void Start();
    // Resets the connection, as a modem whose radio link is lost; it calls
    // again after the pause.
    void DropConnection();

signals:
    // The connection is up and the registration is on its way.
    void Registered();
    // A call that could not be made, with the system's reason; the modem
    // calls again after the pause.
    void CallFailed(const QString& reason);

private:
    void Call();
    void OnConnected();
    void OnGone();
    void FromServer();
    void FromLine(const QByteArray& bytes);
    void Heartbeat();

    MeterSim& line_;
    Settings settings_;
    std::unique_ptr<TerminalEnd> terminal_;
    QTcpSocket* socket_ = nullptr;
    std::unique_ptr<DelayLine> toLine_;
    std::unique_ptr<DelayLine> toServer_;
    QTimer heartbeatTimer_;
    QTimer callAgainTimer_;
    bool registered_ = false;
    bool awaitingReply_ = false; // a request came; the line's next bytes answer it
};
