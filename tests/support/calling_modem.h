#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QHostAddress>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <termios.h>
#include <unistd.h>

// Runs the thread's events until `done` holds; false when a generous guard
// passed first (a test that hangs fails instead).
inline bool RunUntil(const std::function<bool()>& done, int guardMs = 60000)
{
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    guard.start(guardMs);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || !guard.isActive())
            loop.quit();
    });
    poll.start(5);
    if (!done())
        loop.exec();
    return done();
}

// A modem that calls the program's listener on the loopback: it connects,
// sends its registration and then carries the meter's terminal's bytes
// both ways, as a modem in client mode carries its serial line. It can put
// a heartbeat into the middle of the next reply.
class CallingModem {
public:
    CallingModem(const QString& terminal, QByteArray registration)
        : terminal_(terminal), registration_(std::move(registration))
    {
    }
    ~CallingModem() { HangUp(); }

    void Call(quint16 port)
    {
        HangUp();
        fd_ = ::open(terminal_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios raw{};
        ::tcgetattr(fd_, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(fd_, TCSANOW, &raw);
        socket_ = std::make_unique<QTcpSocket>();
        QObject::connect(socket_.get(), &QTcpSocket::connected, [this] {
            socket_->write(registration_);
            socket_->flush();
            Carry();
        });
        QObject::connect(socket_.get(), &QTcpSocket::readyRead, [this] {
            const QByteArray bytes = socket_->readAll();
            qsizetype put = 0;
            while (put < bytes.size()) {
                const ssize_t n = ::write(fd_, bytes.constData() + put, size_t(bytes.size() - put));
                if (n < 0 && errno != EAGAIN && errno != EINTR)
                    return;
                put += n > 0 ? n : 0;
            }
        });
        socket_->connectToHost(QHostAddress::LocalHost, port);
    }
    void HangUp()
    {
        fromTerminal_.reset();
        if (socket_) {
            socket_->disconnect();
            socket_->abort();
            // It may be in the middle of one of its own signals.
            socket_.release()->deleteLater();
        }
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    void BeatInNextReply(QByteArray beat) { beat_ = std::move(beat); }
    int BeatsInReplies() const { return beatsInReplies_; }
    void Send(const QByteArray& bytes)
    {
        socket_->write(bytes);
        socket_->flush();
    }
    bool Connected() const { return socket_ && socket_->state() == QAbstractSocket::ConnectedState; }
    bool Closed() const { return !socket_ || socket_->state() == QAbstractSocket::UnconnectedState; }

private:
    // The terminal's bytes go out once the call is up, as a modem's do.
    void Carry()
    {
        fromTerminal_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(fromTerminal_.get(), &QSocketNotifier::activated, [this] {
            char buffer[256];
            ssize_t n;
            while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) {
                const QByteArray bytes(buffer, qsizetype(n));
                if (!beat_.isEmpty() && bytes.size() >= 2) {
                    // The heartbeat goes out between the reply's two halves.
                    const qsizetype half = bytes.size() / 2;
                    socket_->write(bytes.left(half));
                    socket_->flush();
                    socket_->write(beat_);
                    socket_->flush();
                    socket_->write(bytes.mid(half));
                    beat_.clear();
                    ++beatsInReplies_;
                } else {
                    socket_->write(bytes);
                }
            }
            socket_->flush();
        });
    }

    QString terminal_;
    QByteArray registration_;
    std::unique_ptr<QTcpSocket> socket_;
    std::unique_ptr<QSocketNotifier> fromTerminal_;
    QByteArray beat_;
    int beatsInReplies_ = 0;
    int fd_ = -1;
};
