#include "tcp_converter.h"

#include "meter_sim.h"
#include "terminal_end.h"

#include <QTcpSocket>

#include <utility>

TcpConverter::TcpConverter(MeterSim& line, int maxClients, const DelayLine::Settings& network, QObject* parent)
    : QObject(parent), line_(line), maxClients_(maxClients), network_(network)
{
    // The converter's own end of the serial line, held for as long as it
    // serves: what the meter sends with no client connected is lost, as on
    // a real converter.
    terminal_ = std::make_unique<TerminalEnd>(line_);
    connect(terminal_.get(), &TerminalEnd::Received, this, &TcpConverter::FromLine);
    // The way in is shared by every client; each way out is a client's own.
    DelayLine::Settings in = network_;
    in.seed = network_.seed * 2;
    toLine_ = std::make_unique<DelayLine>(in, [this](const QByteArray& bytes) { terminal_->Write(bytes); });
    connect(&server_, &QTcpServer::newConnection, this, &TcpConverter::Accept);
}

TcpConverter::~TcpConverter()
{
    DropClients();
}

bool TcpConverter::Listen(quint16 port, QString* error)
{
    if (server_.listen(QHostAddress::Any, port))
        return true;
    if (error)
        *error = server_.errorString();
    return false;
}

void TcpConverter::DropClients()
{
    const QList<Client> clients = std::exchange(clients_, {});
    for (const Client& client : clients) {
        client.socket->abort();
        client.socket->deleteLater();
    }
}

void TcpConverter::Accept()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        if (clients_.size() >= maxClients_) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        DelayLine::Settings out = network_;
        out.seed = network_.seed * 2 + 1 + 2 * accepted_++;
        // Parented to the socket: bytes still on their way to a client that
        // is gone go with it.
        auto* toClient = new DelayLine(out, [socket](const QByteArray& bytes) {
            socket->write(bytes);
            socket->flush();
        }, socket);
        clients_.append({socket, toClient});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { toLine_->Push(socket->readAll()); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { Forget(socket); });
    }
}

void TcpConverter::Forget(QTcpSocket* socket)
{
    for (qsizetype index = 0; index < clients_.size(); ++index) {
        if (clients_[index].socket == socket) {
            clients_.removeAt(index);
            socket->deleteLater();
            return;
        }
    }
}

void TcpConverter::FromLine(const QByteArray& bytes)
{
    for (const Client& client : clients_)
        client.toClient->Push(bytes);
}
