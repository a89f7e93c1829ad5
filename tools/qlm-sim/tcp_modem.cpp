/*
 * Carries bytes between a meter's terminal and a server over a TCP connection that it opens itself
 * and opens again after a loss. A new connection pushes the registration and lets the meter's
 * bytes through; a loss stops the heartbeat, clears the outgoing delay line and sets the timer
 * that calls again. Registration, heartbeats and answers share that one delay line, so they leave
 * in the order they were pushed.
 */
#include "tcp_modem.h"

#include "meter_sim.h"
#include "terminal_end.h"

#include <QTcpSocket>

TcpModem::TcpModem(MeterSim& line, Settings settings, QObject* parent)
    : QObject(parent), line_(line), settings_(std::move(settings))
{
    // The modem's end of the serial line, held while it runs: what the
    // meter sends while there is no connection is lost.
    terminal_ = std::make_unique<TerminalEnd>(line_);
    connect(terminal_.get(), &TerminalEnd::Received, this, &TcpModem::FromLine);
    // Doubling keeps the two directions, and lines with neighbouring seeds, on different seeds: 5
    // gives 10 in and 11 out, 6 gives 12 and 13.
    DelayLine::Settings in = settings_.network;
    in.seed = settings_.network.seed * 2;
    DelayLine::Settings out = settings_.network;
    out.seed = settings_.network.seed * 2 + 1;
    toLine_ = std::make_unique<DelayLine>(in, [this](const QByteArray& bytes) { terminal_->Write(bytes); });
    toServer_ = std::make_unique<DelayLine>(out, [this](const QByteArray& bytes) {
        if (socket_ && socket_->state() == QAbstractSocket::ConnectedState) {
            socket_->write(bytes);
            socket_->flush();
        }
    });
    heartbeatTimer_.setInterval(settings_.heartbeatMs);
    connect(&heartbeatTimer_, &QTimer::timeout, this, &TcpModem::Heartbeat);
    callAgainTimer_.setSingleShot(true);
    connect(&callAgainTimer_, &QTimer::timeout, this, &TcpModem::Call);
}

TcpModem::~TcpModem()
{
    if (socket_) {
        // Cut the signals first: the abort would otherwise run OnGone while the modem is being
        // destroyed.
        socket_->disconnect(this);
        socket_->abort();
        delete socket_;
    }
}

void TcpModem::Start()
{
    Call();
}

void TcpModem::Call()
{
    if (socket_) {
        // Until it is deleted the old socket could still signal, and OnGone would take that for
        // the end of the new call.
        socket_->disconnect(this);
        socket_->deleteLater();
    }
    socket_ = new QTcpSocket(this);
    connect(socket_, &QTcpSocket::connected, this, &TcpModem::OnConnected);
    connect(socket_, &QTcpSocket::readyRead, this, &TcpModem::FromServer);
    connect(socket_, &QTcpSocket::disconnected, this, &TcpModem::OnGone);
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        // A refused call never connects, so it ends here; a connection that
        // breaks also ends with `disconnected`, and OnGone takes the first.
        if (socket_->state() != QAbstractSocket::ConnectedState && !callAgainTimer_.isActive()) {
            emit CallFailed(socket_->errorString());
            OnGone();
        }
    });
    socket_->connectToHost(settings_.host, settings_.port);
}

void TcpModem::OnConnected()
{
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    toServer_->Push(settings_.registration);
    registered_ = true;
    awaitingReply_ = false;
    if (settings_.heartbeatMs > 0)
        heartbeatTimer_.start();
    emit Registered();
}

void TcpModem::OnGone()
{
    heartbeatTimer_.stop();
    toServer_->Clear();
    registered_ = false;
    // DropConnection can reach this twice, through the abort's signal and by its own call; a
    // running timer keeps its first deadline.
    if (!callAgainTimer_.isActive())
        callAgainTimer_.start(settings_.callAgainMs);
}

void TcpModem::DropConnection()
{
    if (socket_ && socket_->state() != QAbstractSocket::UnconnectedState)
        socket_->abort();
    OnGone();
}

void TcpModem::FromServer()
{
    const QByteArray bytes = socket_->readAll();
    if (bytes.isEmpty())
        return;
    awaitingReply_ = true;
    toLine_->Push(bytes);
}

void TcpModem::FromLine(const QByteArray& bytes)
{
    if (!registered_)
        return;
    // A first piece 01 02 03 goes out as 01, the heartbeat, 02 03. Later pieces pass whole until
    // the server sends again.
    if (settings_.heartbeatInReply && awaitingReply_) {
        // The answer's first byte, the heartbeat, then the rest of it.
        awaitingReply_ = false;
        toServer_->Push(bytes.left(1));
        toServer_->Push(settings_.heartbeat);
        toServer_->Push(bytes.mid(1));
        return;
    }
    toServer_->Push(bytes);
}

void TcpModem::Heartbeat()
{
    toServer_->Push(settings_.heartbeat);
}
