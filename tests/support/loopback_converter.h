/*
 * Bridges a TCP client and a terminal device inside the test's own event loop, which must run for
 * bytes to move. Accept opens the terminal anew for each client and connects both directions; Drop
 * undoes that and leaves the listener up, so a client can connect again on the same port.
 */
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

// A converter on the loopback: one client at a time, its bytes carried to
// the meter's terminal and the meter's bytes back.
class LoopbackConverter {
public:
    explicit LoopbackConverter(const QString& terminal, const QHostAddress& on = QHostAddress::LocalHost)
        : terminal_(terminal)
    {
        // Port 0 lets the system pick a free port, which Port() then reports.
        if (!server_.listen(on, 0))
            throw std::runtime_error("no loopback listener");
        QObject::connect(&server_, &QTcpServer::newConnection, [this] { Accept(); });
    }
    ~LoopbackConverter() { Drop(); }

    quint16 Port() const { return server_.serverPort(); }
    int Accepted() const { return accepted_; }
    // Resets the client's connection, as a converter that restarts.
    void Drop()
    {
        // The notifier goes before its descriptor is closed, so it never watches a closed or
        // reused number.
        fromTerminal_.reset();
        if (client_) {
            client_->abort();
            // Deletion waits for the event loop, since the socket may still be delivering a
            // signal.
            client_->deleteLater();
            client_ = nullptr;
        }
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    void Accept()
    {
        while (QTcpSocket* next = server_.nextPendingConnection()) {
            // A newer client replaces the current one; Accepted() still counts both.
            Drop();
            ++accepted_;
            client_ = next;
            fd_ = ::open(terminal_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            // Raw mode stops the terminal from echoing or translating bytes, which binary traffic
            // would not survive.
            termios raw{};
            ::tcgetattr(fd_, &raw);
            ::cfmakeraw(&raw);
            ::tcsetattr(fd_, TCSANOW, &raw);
            QObject::connect(client_, &QTcpSocket::readyRead, [this] {
                const QByteArray bytes = client_->readAll();
                qsizetype put = 0;
                while (put < bytes.size()) {
                    const ssize_t n = ::write(fd_, bytes.constData() + put, size_t(bytes.size() - put));
                    if (n < 0 && errno != EAGAIN && errno != EINTR)
                        return;
                    // A write may take only part: 4 of 10 bytes leaves put at 4, and the next pass
                    // sends the other 6.
                    put += n > 0 ? n : 0;
                }
            });
            fromTerminal_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
            QObject::connect(fromTerminal_.get(), &QSocketNotifier::activated, [this] {
                char buffer[256];
                ssize_t n;
                // The descriptor is non-blocking, so this empties the terminal and ends when
                // nothing is waiting.
                while ((n = ::read(fd_, buffer, sizeof buffer)) > 0)
                    client_->write(buffer, qint64(n));
                client_->flush();
            });
        }
    }

    QString terminal_;
    QTcpServer server_;
    QTcpSocket* client_ = nullptr;
    int fd_ = -1;
    int accepted_ = 0;
    std::unique_ptr<QSocketNotifier> fromTerminal_;
};
