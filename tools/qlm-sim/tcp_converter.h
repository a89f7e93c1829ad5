#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSocketNotifier>
#include <QTcpServer>

#include <memory>

class MeterSim;
class QTcpSocket;

// A serial device server in front of one simulated line: a TCP server whose
// clients' bytes go to the line unchanged and whose line's bytes go to every
// client, as a converter shares its one serial port. Clients beyond the
// limit are accepted and closed at once, as most converters refuse them.
class TcpConverter : public QObject {
    Q_OBJECT
public:
    TcpConverter(MeterSim& line, int maxClients, QObject* parent = nullptr);
    ~TcpConverter() override;

    // Listens on every interface; false with the system's reason when the
    // port cannot be had. Port 0 takes a free one.
    bool Listen(quint16 port, QString* error);
    quint16 Port() const { return server_.serverPort(); }
    int Clients() const { return int(clients_.size()); }
    // Resets every client's connection, as a converter that restarts.
    void DropClients();

private:
    void Accept();
    void FromLine();

    MeterSim& line_;
    int maxClients_;
    int terminal_ = -1;
    QTcpServer server_;
    QList<QTcpSocket*> clients_;
    std::unique_ptr<QSocketNotifier> fromTerminal_;
};
