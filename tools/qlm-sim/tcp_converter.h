#pragma once

#include "delay_line.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>

#include <memory>

class MeterSim;
class QTcpSocket;
class TerminalEnd;

// A serial device server in front of one simulated line: a TCP server whose
// clients' bytes go to the line unchanged and whose line's bytes go to every
// client, as a converter shares its one serial port. Clients beyond the
// limit are accepted and closed at once, as most converters refuse them.
// The network between it and its clients may be slow: each direction holds
// the bytes as `network` says.
class TcpConverter : public QObject {
    Q_OBJECT
public:
    TcpConverter(MeterSim& line, int maxClients, const DelayLine::Settings& network = {}, QObject* parent = nullptr);
    ~TcpConverter() override;

    // Listens on every interface; false with the system's reason when the
    // port cannot be had. Port 0 takes a free one.
    bool Listen(quint16 port, QString* error);
    quint16 Port() const { return server_.serverPort(); }
    int Clients() const { return int(clients_.size()); }
    // Resets every client's connection, as a converter that restarts.
    void DropClients();

private:
    struct Client {
        QTcpSocket* socket;
        DelayLine* toClient;
    };
    void Accept();
    void FromLine(const QByteArray& bytes);
    void Forget(QTcpSocket* socket);

    MeterSim& line_;
    int maxClients_;
    DelayLine::Settings network_;
    std::unique_ptr<TerminalEnd> terminal_;
    std::unique_ptr<DelayLine> toLine_;
    QTcpServer server_;
    QList<Client> clients_;
    std::uint64_t accepted_ = 0;
};
