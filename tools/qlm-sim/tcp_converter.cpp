#include "tcp_converter.h"

#include "meter_sim.h"

#include <QTcpSocket>

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <utility>
#include <termios.h>
#include <unistd.h>

TcpConverter::TcpConverter(MeterSim& line, int maxClients, QObject* parent)
    : QObject(parent), line_(line), maxClients_(maxClients)
{
    // The converter's own end of the serial line, raw, held for as long as
    // it serves: what the meter sends with no client connected is lost, as
    // on a real converter.
    terminal_ = ::open(line_.PortPath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (terminal_ < 0)
        throw std::runtime_error("cannot open the simulated line's terminal");
    termios raw{};
    ::tcgetattr(terminal_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(terminal_, TCSANOW, &raw);
    fromTerminal_ = std::make_unique<QSocketNotifier>(terminal_, QSocketNotifier::Read);
    connect(fromTerminal_.get(), &QSocketNotifier::activated, this, &TcpConverter::FromLine);
    connect(&server_, &QTcpServer::newConnection, this, &TcpConverter::Accept);
}

TcpConverter::~TcpConverter()
{
    DropClients();
    fromTerminal_.reset();
    ::close(terminal_);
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
    const QList<QTcpSocket*> clients = std::exchange(clients_, {});
    for (QTcpSocket* client : clients) {
        client->abort();
        client->deleteLater();
    }
}

void TcpConverter::Accept()
{
    while (QTcpSocket* client = server_.nextPendingConnection()) {
        if (clients_.size() >= maxClients_) {
            client->abort();
            client->deleteLater();
            continue;
        }
        client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        clients_.append(client);
        connect(client, &QTcpSocket::readyRead, this, [this, client] {
            const QByteArray bytes = client->readAll();
            qsizetype put = 0;
            while (put < bytes.size()) {
                const ssize_t n = ::write(terminal_, bytes.constData() + put, size_t(bytes.size() - put));
                if (n < 0 && errno != EAGAIN && errno != EINTR)
                    return;
                put += n > 0 ? n : 0;
            }
        });
        connect(client, &QTcpSocket::disconnected, this, [this, client] {
            if (clients_.removeOne(client))
                client->deleteLater();
        });
    }
}

void TcpConverter::FromLine()
{
    char buffer[512];
    ssize_t n;
    while ((n = ::read(terminal_, buffer, sizeof buffer)) > 0) {
        for (QTcpSocket* client : clients_)
            client->write(buffer, qint64(n));
    }
    for (QTcpSocket* client : clients_)
        client->flush();
}
