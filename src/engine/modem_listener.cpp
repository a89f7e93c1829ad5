/*
 * Accepts TCP calls from modems, learns each one's identifier and hands its socket to the
 * ModemLine that wants it. A socket starts in peers_, moves to waiting_ once OnRegistered()
 * accepts it, and leaves through GiveTo(), which matches it against wishes_; GiveBack() can put it
 * into waiting_ again. The containers have no lock, so Want() and GiveBack() post their work to
 * the listener's thread. Socket handlers carry a raw pointer or an identifier and look it up
 * again, so a late one finds nothing and returns.
 */
#include "modem_listener.h"

#include "modem_line.h"
#include "qlm_error.h"

#include <QLoggingCategory>
#include <QMetaMethod>

Q_LOGGING_CATEGORY(lcListen, "qlm.listen", QtInfoMsg)

std::atomic<ModemListener*> ModemListener::current_{nullptr};

namespace {

// A registered modem's socket never buffers more than this on the way in:
// beyond it TCP itself holds the peer back.
constexpr qint64 kSocketBuffer = 64 * 1024;

// An IPv4 peer may come as an IPv4-mapped IPv6 address and is shown in its dotted form. A true
// IPv6 address gets brackets, so its colons do not run into the port's.
QString AddressText(const QHostAddress& address, quint16 port)
{
    QHostAddress shown = address;
    bool v4 = false;
    const quint32 ipv4 = address.toIPv4Address(&v4);
    if (v4)
        shown = QHostAddress(ipv4);
    const QString host = shown.protocol() == QAbstractSocket::IPv6Protocol
                             ? QStringLiteral("[%1]").arg(shown.toString())
                             : shown.toString();
    return host + QLatin1Char(':') + QString::number(port);
}

} // namespace

ModemConnection::~ModemConnection()
{
    // Nobody hears of a close the owner makes itself.
    if (socket) {
        socket->disconnect();
        socket->abort();
    }
}

ModemListener::ModemListener(ListenOptions options, QObject* parent) : QObject(parent), options_(std::move(options))
{
    connect(&server_, &QTcpServer::newConnection, this, &ModemListener::Accept);
}

ModemListener::~ModemListener()
{
    ModemListener* self = this;
    // Clears current_ only if it still names this listener; a newer one stays. The call writes to
    // its first argument on a mismatch, hence the local copy.
    current_.compare_exchange_strong(self, nullptr);
    server_.close();
    for (const std::shared_ptr<Peer>& peer : std::as_const(peers_)) {
        // Signals come off first: abort() emits disconnected, and that handler would erase from
        // peers_ during this loop.
        peer->socket->disconnect();
        peer->socket->abort();
    }
    peers_.clear();
    waiting_.clear();
}

void ModemListener::Listen()
{
    QHostAddress address(QHostAddress::Any);
    if (!options_.address.isEmpty() && !address.setAddress(options_.address))
        throw QlmError(QStringLiteral("Не удалось принимать звонки модемов на %1:%2")
                           .arg(options_.address)
                           .arg(options_.port),
                       QStringLiteral("нет такого адреса"));
    if (!server_.listen(address, options_.port))
        throw QlmError(QStringLiteral("Не удалось принимать звонки модемов на %1")
                           .arg(AddressText(address, options_.port)),
                       server_.errorString());
    // Set only after listen() succeeded, so a listener that failed to start does not become
    // Current().
    current_.store(this);
    Log(QStringLiteral("listening on %1").arg(Where()));
}

QString ModemListener::Where() const
{
    return AddressText(server_.serverAddress(), server_.serverPort());
}

void ModemListener::Log(const QString& text)
{
    // Said where the run says it (the command line's standard error), else
    // in the program's log.
    if (isSignalConnected(QMetaMethod::fromSignal(&ModemListener::Said)))
        emit Said(text);
    else
        qCInfo(lcListen).noquote() << text;
}

void ModemListener::Accept()
{
    // One newConnection signal can stand for several pending sockets, so the queue is emptied.
    while (QTcpSocket* next = server_.nextPendingConnection()) {
        // The server is the parent of its pending sockets. The unique_ptr owns this one from now
        // on, and moveToThread() later refuses an object that has a parent.
        next->setParent(nullptr);
        std::unique_ptr<QTcpSocket> socket(next);
        const QString where = AddressText(socket->peerAddress(), socket->peerPort());
        // With a cap of 10, 2 peers registering, 5 waiting and 3 with lines make the next one
        // refused.
        if (Peers() >= options_.maxPeers) {
            Log(QStringLiteral("refused %1: %2 connections at once already").arg(where).arg(options_.maxPeers));
            socket->abort();
            continue;
        }
        auto peer = std::make_shared<Peer>();
        peer->where = where;
        peer->registration = ModemRegistration(options_.idPattern);
        socket->setReadBufferSize(ModemRegistration::kMaxBytes + 2);
        // The handlers capture the raw pointer, not the Peer: a shared_ptr held by a connection of
        // the Peer's own timer would keep the Peer alive.
        QTcpSocket* raw = socket.get();
        peer->socket = std::move(socket);
        peer->registerTimer.setSingleShot(true);
        // Runs from the accept and is not restarted by bytes, so a slow trickle does not extend
        // it.
        peer->registerTimer.start(options_.registerTimeoutMs);
        connect(&peer->registerTimer, &QTimer::timeout, this, [this, raw] {
            Refuse(raw, QStringLiteral("no registration within %1 s").arg(options_.registerTimeoutMs / 1000.0));
        });
        peer->quietTimer.setSingleShot(true);
        connect(&peer->quietTimer, &QTimer::timeout, this, [this, raw] {
            const auto it = peers_.find(raw);
            if (it == peers_.end())
                return;
            if ((*it)->registration.Quiet() == ModemRegistration::State::Registered)
                OnRegistered(raw);
            else
                Refuse(raw, (*it)->registration.Refusal());
        });
        connect(raw, &QTcpSocket::readyRead, this, [this, raw] { OnPeerBytes(raw); });
        connect(raw, &QTcpSocket::disconnected, this, [this, raw] {
            const auto it = peers_.find(raw);
            if (it == peers_.end())
                return;
            Log(QStringLiteral("%1 closed before it registered").arg((*it)->where));
            // Keeps the Peer past the erase. The socket is emitting this very signal, so its
            // deletion is left to the event loop.
            const std::shared_ptr<Peer> gone = *it;
            peers_.erase(it);
            gone->socket.release()->deleteLater();
        });
        peers_.insert(raw, peer);
        // Bytes may have come with the connection itself.
        if (raw->bytesAvailable() > 0)
            OnPeerBytes(raw);
    }
}

void ModemListener::OnPeerBytes(QTcpSocket* socket)
{
    const auto it = peers_.find(socket);
    if (it == peers_.end())
        return;
    Peer& peer = **it;
    const QByteArray bytes = socket->readAll();
    switch (peer.registration.Feed(bytes)) {
    case ModemRegistration::State::Pending:
        // Each chunk restarts the pause: bytes at 0 ms and 200 ms end the registration at 500 ms,
        // unless registerTimer fires first.
        peer.quietTimer.start(kQuietMs);
        break;
    case ModemRegistration::State::Registered:
        OnRegistered(socket);
        break;
    case ModemRegistration::State::Refused:
        Refuse(socket, peer.registration.Refusal());
        break;
    }
}

void ModemListener::Refuse(QTcpSocket* socket, const QString& why)
{
    const auto it = peers_.find(socket);
    if (it == peers_.end())
        return;
    const std::shared_ptr<Peer> peer = *it;
    peers_.erase(it);
    Log(QStringLiteral("refused %1: %2").arg(peer->where, why));
    socket->disconnect(this);
    socket->abort();
    peer->socket.release()->deleteLater();
}

void ModemListener::OnRegistered(QTcpSocket* socket)
{
    const auto it = peers_.find(socket);
    if (it == peers_.end())
        return;
    const std::shared_ptr<Peer> peer = *it;
    const QString id = peer->registration.Id();
    if (!options_.expectedIds.isEmpty() && !options_.expectedIds.contains(id)) {
        Refuse(socket, QStringLiteral("unknown identifier \"%1\"").arg(PrintableBytes(id.toUtf8())));
        return;
    }
    peers_.erase(it);
    socket->disconnect(this);
    peer->registerTimer.stop();
    peer->quietTimer.stop();

    auto connection = std::make_shared<ModemConnection>();
    connection->id = id;
    connection->where = peer->where;
    // The registration packet counts as a heartbeat too, so a modem that repeats it does not put
    // it among the meter's bytes.
    QList<QByteArray> beats{peer->registration.Packet()};
    if (!options_.heartbeat.isEmpty())
        beats.prepend(options_.heartbeat);
    connection->filter = HeartbeatFilter(beats);
    // Bytes that followed the registration in the same read are kept, and pass the filter like
    // later ones.
    connection->arrived = connection->filter.Feed(peer->registration.Rest());
    connection->socket = std::move(peer->socket);
    connection->socket->setReadBufferSize(kSocketBuffer);

    if (const auto earlier = waiting_.find(id); earlier != waiting_.end()) {
        Log(QStringLiteral("%1 registered again from %2: its connection from %3 is closed")
                .arg(PrintableBytes(id.toUtf8()), connection->where, (*earlier)->where));
        // Must come before the insert: the handlers go by identifier, so a late close of the old
        // socket would otherwise drop the new connection. The empty reason avoids a second log
        // line.
        DropWaiting(id, QString());
    }
    Log(QStringLiteral("%1 registered from %2").arg(PrintableBytes(id.toUtf8()), connection->where));
    waiting_.insert(id, connection);
    QTcpSocket* raw = connection->socket.get();
    connect(raw, &QTcpSocket::readyRead, this, [this, id] { OnWaitingBytes(id); });
    connect(raw, &QTcpSocket::disconnected, this, [this, id] { DropWaiting(id, QStringLiteral("closed")); });
    emit ModemRegistered(id);
    GiveTo(id);
}

// Trims the oldest bytes after filtering: of 5000 on hand the first 904 go and 4096 stay.
void ModemListener::OnWaitingBytes(const QString& id)
{
    const auto it = waiting_.find(id);
    if (it == waiting_.end())
        return;
    ModemConnection& connection = **it;
    connection.arrived += connection.filter.Feed(connection.socket->readAll());
    // Nothing asked it yet: only the latest bytes are worth keeping.
    if (connection.arrived.size() > kWaitingBytes)
        connection.arrived.remove(0, connection.arrived.size() - kWaitingBytes);
}

void ModemListener::DropWaiting(const QString& id, const QString& why)
{
    const auto it = waiting_.find(id);
    if (it == waiting_.end())
        return;
    // This copy keeps the connection past the erase. Its socket is released to deleteLater()
    // because the caller may be that socket's own disconnected signal.
    const std::shared_ptr<ModemConnection> connection = *it;
    waiting_.erase(it);
    if (!why.isEmpty())
        Log(QStringLiteral("%1 from %2 %3").arg(PrintableBytes(id.toUtf8()), connection->where, why));
    connection->socket->disconnect(this);
    connection->socket->abort();
    connection->socket.release()->deleteLater();
}

void ModemListener::Want(const std::shared_ptr<ModemWish>& wish)
{
    QMetaObject::invokeMethod(this, [this, wish] {
        wishes_.append(wish);
        GiveTo(wish->id);
    }, Qt::QueuedConnection);
}

// Serves the wishes for `id` in the order they came and stops at the first live one. Wishes met on
// the way whose line is null are swept out, whatever their identifier. For modem A and the wishes
// gone, B, A, A: the first is removed, B is passed over, the third gets the connection and the
// fourth stays.
void ModemListener::GiveTo(const QString& id)
{
    const auto it = waiting_.find(id);
    if (it == waiting_.end())
        return;
    for (qsizetype i = 0; i < wishes_.size();) {
        // This copy outlives removeAt(), so the mutex still exists when the lock, declared after
        // it, lets go.
        const std::shared_ptr<ModemWish> wish = wishes_[i];
        QMutexLocker lock(&wish->mutex);
        if (!wish->line) {
            wishes_.removeAt(i);
            continue;
        }
        if (wish->id != id) {
            ++i;
            continue;
        }
        wishes_.removeAt(i);
        const std::shared_ptr<ModemConnection> connection = *it;
        waiting_.erase(it);
        connection->socket->disconnect(this);
        // The bytes the socket read meanwhile go along with it.
        connection->arrived += connection->filter.Feed(connection->socket->readAll());
        ModemLine* line = wish->line;
        // A socket must be moved by the thread it lives in, so this precedes the posted Take().
        connection->socket->moveToThread(line->thread());
        // Keeps the connection counted in Peers() while a line holds it; GiveBack() or Released()
        // takes it off again.
        ++handedOut_;
        // Still under the wish's lock: the line cannot go before the call is posted.
        QMetaObject::invokeMethod(line, [line, connection] { line->Take(connection); }, Qt::QueuedConnection);
        return;
    }
}

void ModemListener::GiveBack(const std::shared_ptr<ModemConnection>& connection)
{
    QMetaObject::invokeMethod(this, [this, connection] {
        // Lowered before the checks, since the line has let go whatever becomes of the connection.
        --handedOut_;
        if (!connection->socket || connection->socket->state() != QAbstractSocket::ConnectedState)
            return;
        const QString id = connection->id;
        if (waiting_.contains(id)) {
            // It called again meanwhile: the newer connection stands.
            connection->socket->abort();
            return;
        }
        waiting_.insert(id, connection);
        QTcpSocket* raw = connection->socket.get();
        connect(raw, &QTcpSocket::readyRead, this, [this, id] { OnWaitingBytes(id); });
        connect(raw, &QTcpSocket::disconnected, this, [this, id] { DropWaiting(id, QStringLiteral("closed")); });
        // Bytes that came during the move raised no signal here, so they are fetched before the
        // connection is offered to the next wish.
        OnWaitingBytes(id);
        GiveTo(id);
    }, Qt::QueuedConnection);
}

void ModemListener::Released()
{
    // The counter is atomic, so this needs no posting to the listener's thread.
    --handedOut_;
}

void ModemListener::StopWaiting()
{
    QMetaObject::invokeMethod(this, [this] { emit WaitingStopped(); }, Qt::QueuedConnection);
}
