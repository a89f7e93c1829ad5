/*
 * Talks to a meter over a TCP connection that the modem itself opened to ModemListener. OpenLine()
 * posts a wish and runs a local event loop until Take() brings the connection, the deadline passes
 * or the waiting is stopped. Pull() then moves bytes from the socket through the heartbeat filter
 * into connection_->arrived, which Read(), Peek() and TakeStale() serve. OnGone() marks a loss but
 * keeps connection_, so earlier bytes can still be read. Let() gives the connection back or aborts
 * it.
 */
#include "modem_line.h"

#include "line_trace.h"
#include "listen_setting.h"
#include "modem_listener.h"
#include "qlm_error.h"

#include <QEventLoop>
#include <QMutexLocker>

ModemLine::ModemLine(QObject* parent) : ByteLine(parent)
{
    // Bytes still held when the timer fires did not grow into a heartbeat, so they pass as the
    // meter's. RxChar is emitted here because no readyRead will announce them.
    holdTimer_.setSingleShot(true);
    connect(&holdTimer_, &QTimer::timeout, this, [this] {
        if (!connection_)
            return;
        ReleaseHeld();
        emit RxChar(int(connection_->arrived.size()));
    });
}

ModemLine::~ModemLine()
{
    // wish_ is set only while OpenLine() waits; clearing its line keeps GiveTo() from posting
    // Take() to a destroyed object.
    if (wish_) {
        QMutexLocker lock(&wish_->mutex);
        wish_->line = nullptr;
    }
    // A modem still up goes back to the listener for whoever reads it next.
    Let(true);
}

bool ModemLine::Connected() const
{
    return open_ && connection_ && connection_->socket->state() == QAbstractSocket::ConnectedState;
}

QString ModemLine::PeerText() const
{
    return connection_ ? connection_->where : QString();
}

bool ModemLine::OpenLine(const LineAddress& line)
{
    // A live connection is reused without a new wait and without raising session_; another name
    // needs Close() first.
    if (Connected()) {
        if (line.path != name_)
            throw QlmError(kLineOpenRefusal);
        return true;
    }
    Let(false);
    lostReason_.clear();
    name_ = line.path;
    const QString id = line.modemId;
    // The command line's listener, or the one the window's setting names.
    listener_ = ModemListener::Current();
    if (!listener_ && line.kind == LineAddress::Kind::ModemId)
        listener_ = ListenerOfSetting();
    if (line.kind != LineAddress::Kind::ModemId || !listener_)
        throw QlmError(QStringLiteral("Модем %1 не может позвонить: программа не принимает звонков").arg(id),
                       QStringLiteral("нужен --listen или настройка link/listen"));

    wish_ = std::make_shared<ModemWish>();
    wish_->line = this;
    wish_->id = id;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool stopped = false;
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // With the loop as context the lambda runs in this thread even if the listener lives in
    // another, and its hold on the local variables ends with the loop, on a throw too.
    connect(listener_, &ModemListener::WaitingStopped, &loop, [&] {
        stopped = true;
        loop.quit();
    });
    // Take ends the wait; it may come before the loop runs.
    connect(this, &ModemLine::RxChar, &loop, [&] { loop.quit(); });
    connect(this, &ModemLine::LineLost, &loop, [&] { loop.quit(); });
    const int waitMs = listener_->Options().waitForMs;
    deadline.start(waitMs);
    listener_->Want(wish_);
    qCDebug(lcLink).noquote() << LineTraceStamp() << "waiting for modem" << id;
    if (!connection_)
        loop.exec();
    {
        // GiveTo() posts Take() under this same mutex. A Take() already posted but not yet run
        // will find wish_ empty and send the connection back; otherwise GiveTo() sees the null
        // line and drops the wish.
        QMutexLocker lock(&wish_->mutex);
        wish_->line = nullptr;
    }
    wish_.reset();
    if (!connection_) {
        if (stopped)
            throw QlmError(QStringLiteral("Модем %1 не позвонил: ожидание прервано").arg(id));
        throw QlmError(QStringLiteral("Модем %1 не позвонил за %2").arg(id, DurationText(waitMs)));
    }
    ++session_;
    return true;
}

void ModemLine::Take(const std::shared_ptr<ModemConnection>& connection)
{
    if (!wish_ || connection_) {
        // Nobody waits for it here any more: back to the listener.
        if (ModemListener* listener = ModemListener::Current()) {
            connection->socket->moveToThread(listener->thread());
            listener->GiveBack(connection);
        }
        return;
    }
    connection_ = connection;
    open_ = true;
    QTcpSocket* socket = connection_->socket.get();
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QTcpSocket::readyRead, this, [this] {
        Pull();
        if (connection_ && !connection_->arrived.isEmpty())
            emit RxChar(int(connection_->arrived.size()));
    });
    connect(socket, &QTcpSocket::disconnected, this, &ModemLine::OnGone);
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (connection_ && connection_->socket->state() != QAbstractSocket::ConnectedState)
            OnGone();
    });
    qCDebug(lcLink).noquote() << LineTraceStamp() << "open" << name_ << "from" << connection_->where;
    // The socket may have closed on its way between threads, when no slot of this line was
    // connected, so the state is checked by hand.
    if (socket->state() != QAbstractSocket::ConnectedState) {
        OnGone();
        return;
    }
    Pull();
    // Emitted even with 0 bytes, as this signal is what ends the wait in OpenLine().
    emit RxChar(int(connection_->arrived.size()));
}

void ModemLine::Pull()
{
    if (!connection_)
        return;
    ModemConnection& c = *connection_;
    // With 65000 bytes unread, 536 more are taken of the 65536 allowed; the rest stays in the
    // socket for a later call.
    const qint64 room = kArrivedBytes - c.arrived.size();
    if (room > 0 && c.socket->bytesAvailable() > 0) {
        c.arrived += c.filter.Feed(c.socket->read(room));
        heldSince_.start();
    }
    // Held bytes are released by age as well as by holdTimer_, because a caller that polls Read()
    // without running the event loop gives the timer no chance to fire.
    if (c.filter.Held() == 0) {
        holdTimer_.stop();
    } else if (heldSince_.isValid() && heldSince_.elapsed() >= kHoldMs) {
        ReleaseHeld();
    } else if (!holdTimer_.isActive()) {
        holdTimer_.start(kHoldMs);
    }
}

void ModemLine::ReleaseHeld()
{
    holdTimer_.stop();
    if (connection_)
        connection_->arrived += connection_->filter.Flush();
}

void ModemLine::OnGone()
{
    // disconnected and errorOccurred may both report one loss; open_ lets only the first through.
    if (!open_ || !connection_)
        return;
    open_ = false;
    QTcpSocket& socket = *connection_->socket;
    lostReason_ = socket.error() == QAbstractSocket::RemoteHostClosedError || socket.error() == QAbstractSocket::UnknownSocketError
                      ? QStringLiteral("соединение закрыто другой стороной")
                      : socket.errorString();
    // What the socket still buffers is saved for Read(), and held bytes are released since nothing
    // more can complete a heartbeat.
    Pull();
    ReleaseHeld();
    qCDebug(lcLink).noquote() << LineTraceStamp() << "lost" << name_ << lostReason_;
    emit LineLost();
}

void ModemLine::Let(bool giveBack)
{
    holdTimer_.stop();
    if (!connection_)
        return;
    const std::shared_ptr<ModemConnection> connection = std::move(connection_);
    connection_.reset();
    const bool wasOpen = open_;
    open_ = false;
    // The socket may live on in the listener, so this line's slots must come off it first.
    connection->socket->disconnect(this);
    // listener_ is only compared, not followed, since the listener it names may be gone. On a
    // mismatch the socket closes with the connection's last reference.
    ModemListener* listener = ModemListener::Current();
    if (listener != listener_ || !listener)
        return;
    if (giveBack && wasOpen && connection->socket->state() == QAbstractSocket::ConnectedState) {
        // What the meter said after the last read is stale for whoever reads next.
        connection->arrived.clear();
        // Qt lets an object be moved only by the thread it lives in, so this comes before
        // GiveBack().
        connection->socket->moveToThread(listener->thread());
        listener->GiveBack(connection);
    } else {
        connection->socket->abort();
        listener->Released();
    }
}

bool ModemLine::Close()
{
    if (connection_)
        qCDebug(lcLink).noquote() << LineTraceStamp() << "close" << name_;
    Let(true);
    lostReason_.clear();
    return true;
}

int ModemLine::Write(const void* buffer, int count)
{
    if (!Connected())
        throw QlmError(kLineWriteFailed, lostReason_);
    const auto* bytes = static_cast<const char*>(buffer);
    TraceLineBytes("write", bytes, count);
    if (count <= 0)
        return 0;
    QTcpSocket& socket = *connection_->socket;
    if (socket.write(bytes, count) != count) {
        // Copied first: abort() closes the device, which resets its error text.
        const QString reason = socket.errorString();
        socket.abort();
        open_ = false;
        throw QlmError(kLineWriteFailed, reason);
    }
    const int limit = LineWriteLimitMs(count);
    QElapsedTimer clock;
    clock.start();
    while (Connected() && socket.bytesToWrite() > 0) {
        // One limit covers all rounds: with 500 ms allowed and 200 ms spent, the next wait gets
        // 300 ms.
        const int left = limit - int(clock.elapsed());
        if (left <= 0 || !socket.waitForBytesWritten(left))
            break;
    }
    if (!Connected())
        throw QlmError(kLineWriteFailed, lostReason_);
    if (socket.bytesToWrite() > 0) {
        const QString reason = socket.errorString();
        socket.abort();
        open_ = false;
        throw QlmError(kLineWriteFailed, reason);
    }
    return count;
}

int ModemLine::Read(void* buffer, int count)
{
    // A lost line fails only after its last bytes are read out; an open line with nothing new
    // returns 0.
    if (!connection_ || (!open_ && connection_->arrived.isEmpty()))
        throw QlmError(kLineReadFailed, lostReason_);
    Pull();
    QByteArray& arrived = connection_->arrived;
    const int read = std::max(0, std::min(count, int(arrived.size())));
    std::memcpy(buffer, arrived.constData(), size_t(read));
    arrived.remove(0, read);
    TraceLineBytes("read ", static_cast<const char*>(buffer), read);
    if (!open_ && read == 0)
        throw QlmError(kLineReadFailed, lostReason_);
    return read;
}

QByteArray ModemLine::Peek()
{
    if (!connection_)
        return {};
    Pull();
    return connection_->arrived;
}

QByteArray ModemLine::TakeStale()
{
    if (!connection_)
        return {};
    Pull();
    // The held tail goes too, or it could surface in front of the next answer.
    ReleaseHeld();
    QByteArray stale;
    stale.swap(connection_->arrived);
    if (!stale.isEmpty())
        TraceLineBytes("stale", stale.constData(), stale.size());
    return stale;
}
