/*
 * Carries bytes over a TCP socket with calls that wait no longer than a limit. OpenLine connects
 * and counts a new session; reading and writing then need both open_ and the socket's own state to
 * say the line is up. A loss reported by the socket's signals goes through OnGone, which keeps the
 * reason and emits LineLost, and the next Write or Read raises that reason through RaiseGone.
 * Close clears open_ first, so an end the program asks for is not announced as a loss.
 */
#include "tcp_line.h"

#include "line_trace.h"
#include "qlm_error.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <sys/socket.h>

namespace {

QString HostPortText(const LineAddress& line)
{
    // A host with colons of its own (IPv6) is bracketed, so its last part is not taken for the
    // port.
    const QString host = line.host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(line.host) : line.host;
    return host + QLatin1Char(':') + QString::number(line.port);
}

} // namespace

TcpLine::TcpLine(QObject* parent) : ByteLine(parent)
{
    // The meter's requests are a few bytes each: send them at once.
    connect(&socket_, &QTcpSocket::readyRead, this, [this] {
        nothingHeard_ = false;
        emit RxChar(int(socket_.bytesAvailable()));
    });
    connect(&socket_, &QTcpSocket::disconnected, this, &TcpLine::OnGone);
    connect(&socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        // An error that leaves the socket connected is no loss, and one met while connecting is
        // left to OpenLine, as open_ is still false then.
        if (open_ && socket_.state() != QAbstractSocket::ConnectedState)
            OnGone();
    });
}

TcpLine::~TcpLine()
{
    // Cleared before abort(), whose disconnected signal would otherwise make OnGone emit LineLost
    // from an object being destroyed.
    open_ = false;
    socket_.abort();
}

bool TcpLine::Connected() const
{
    return open_ && Open();
}

void TcpLine::OnGone()
{
    // One loss can raise both disconnected and errorOccurred: the first clears open_ and the
    // second stops here.
    if (!open_)
        return;
    open_ = false;
    // UnknownSocketError is also what the socket holds when no error was set, so its text is not
    // used as a reason.
    lostReason_ = socket_.error() == QAbstractSocket::UnknownSocketError ? QString() : socket_.errorString();
    if (lostReason_.isEmpty() || socket_.error() == QAbstractSocket::RemoteHostClosedError)
        lostReason_ = QStringLiteral("соединение закрыто другой стороной");
    // Let go as soon as it was taken, before a byte came back: most
    // converters serve one client and close any other this way.
    if (nothingHeard_ && connectedAt_.isValid() && connectedAt_.elapsed() <= connectTimeoutMs_)
        refusal_ = QStringLiteral("Соединение с %1 закрыто сразу после подключения: "
                                  "вероятно, преобразователь занят другим клиентом")
                       .arg(HostPortText(address_));
    qCDebug(lcLink).noquote() << LineTraceStamp() << "lost" << name_ << lostReason_;
    // What arrived before the close stays readable until the line is closed.
    emit LineLost();
}

bool TcpLine::OpenLine(const LineAddress& line)
{
    if (Connected()) {
        // An open line is reused only for the same path; another one needs Close() first.
        if (line.path != name_)
            throw QlmError(kLineOpenRefusal);
        return true;
    }
    if (line.kind != LineAddress::Kind::Tcp)
        throw QlmError(QStringLiteral("Не удалось подключиться к %1").arg(line.path));
    socket_.abort();
    open_ = false;
    lostReason_.clear();
    refusal_.clear();
    nothingHeard_ = true;
    connectedAt_.invalidate();
    address_ = line;
    name_ = line.path;
    const QString where = HostPortText(line);
    socket_.connectToHost(line.host, line.port);
    if (!socket_.waitForConnected(connectTimeoutMs_)) {
        QString reason = socket_.errorString();
        // A socket still trying when the wait ends is reported as a time-out in seconds: 10000 ms
        // gives 10, 2500 ms gives 2.5.
        if (socket_.error() == QAbstractSocket::SocketTimeoutError || socket_.state() != QAbstractSocket::UnconnectedState)
            reason = QStringLiteral("нет ответа за %1 с").arg(connectTimeoutMs_ / 1000.0, 0, 'g', 3);
        socket_.abort();
        throw QlmError(QStringLiteral("Не удалось подключиться к %1").arg(where), reason);
    }
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connectedAt_.start();
    open_ = true;
    // Not raised when an open line is reused, so an unchanged number means the same connection.
    ++session_;
    qCDebug(lcLink).noquote() << LineTraceStamp() << "open" << name_;
    return true;
}

bool TcpLine::Close()
{
    if (socket_.state() != QAbstractSocket::UnconnectedState) {
        const bool wasOpen = open_;
        open_ = false;
        // What was written last must still go out before the connection
        // ends; then the far end is told and its own close awaited (for a
        // while): a converter that serves one client is free for the next
        // only once it has let this one go.
        QElapsedTimer clock;
        clock.start();
        // The flush and the wait for the far end share one limit. A spent limit still gives 1 ms
        // here, because a wait of -1 would have no end.
        while (socket_.state() == QAbstractSocket::ConnectedState && socket_.bytesToWrite() > 0 &&
               socket_.waitForBytesWritten(std::max(1, kLineWriteMsConstant - int(clock.elapsed())))) {
        }
        if (socket_.state() == QAbstractSocket::ConnectedState && socket_.socketDescriptor() >= 0 &&
            clock.elapsed() < kLineWriteMsConstant) {
            ::shutdown(int(socket_.socketDescriptor()), SHUT_WR);
            // Waits as the line's other waits do, taking the thread's events.
            QEventLoop loop;
            QTimer limit;
            limit.setSingleShot(true);
            connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
            connect(&socket_, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
            connect(&socket_, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
            limit.start(kLineWriteMsConstant - int(clock.elapsed()));
            // Entered only while still connected: after a disconnection no signal would come, and
            // the loop would run until the timer.
            if (socket_.state() == QAbstractSocket::ConnectedState)
                loop.exec();
        }
        socket_.abort();
        if (wasOpen)
            qCDebug(lcLink).noquote() << LineTraceStamp() << "close" << name_;
    }
    open_ = false;
    lostReason_.clear();
    refusal_.clear();
    return true;
}

void TcpLine::RaiseGone(const QString& what) const
{
    if (!refusal_.isEmpty())
        throw LineRefusedError(refusal_, lostReason_);
    throw QlmError(what, lostReason_);
}

int TcpLine::Write(const void* buffer, int count)
{
    if (!Connected())
        RaiseGone(kLineWriteFailed);
    const auto* bytes = static_cast<const char*>(buffer);
    TraceLineBytes("write", bytes, count);
    // Tested after the connection, so an empty write on a lost line still raises.
    if (count <= 0)
        return 0;
    if (socket_.write(bytes, count) != count) {
        // Copied before abort(), which closes the device and clears its error text.
        const QString reason = socket_.errorString();
        socket_.abort();
        open_ = false;
        throw QlmError(kLineWriteFailed, reason);
    }
    const int limit = LineWriteLimitMs(count);
    QElapsedTimer clock;
    clock.start();
    while (Connected() && socket_.bytesToWrite() > 0) {
        // The limit covers the whole request, not each wait: of 500 ms with 200 spent, the next
        // wait gets 300.
        const int left = limit - int(clock.elapsed());
        if (left <= 0 || !socket_.waitForBytesWritten(left))
            break;
    }
    if (!Connected())
        RaiseGone(kLineWriteFailed);
    // Bytes still queued on a live connection mean the wait failed or ran out. Dropping the
    // connection keeps them from going out later, in the middle of another exchange.
    if (socket_.bytesToWrite() > 0) {
        const QString reason = socket_.errorString();
        socket_.abort();
        open_ = false;
        throw QlmError(kLineWriteFailed, reason);
    }
    return count;
}

int TcpLine::Read(void* buffer, int count)
{
    if (!Connected())
        RaiseGone(kLineReadFailed);
    // A wait of zero only takes in what the system already holds, so the result can be shorter
    // than count, or 0.
    if (socket_.bytesAvailable() < count)
        socket_.waitForReadyRead(0);
    // That wait can itself discover the close and run OnGone, so the state is tested again.
    if (!Connected())
        RaiseGone(kLineReadFailed);
    auto* bytes = static_cast<char*>(buffer);
    const qint64 read = count > 0 ? socket_.read(bytes, count) : 0;
    if (read < 0) {
        const QString reason = socket_.errorString();
        socket_.abort();
        open_ = false;
        throw QlmError(kLineReadFailed, reason);
    }
    TraceLineBytes("read ", bytes, read);
    return int(read);
}

QByteArray TcpLine::Peek()
{
    // A lost line looks empty here and in TakeStale; only Read and Write raise.
    if (!Connected())
        return {};
    return socket_.peek(socket_.bytesAvailable());
}

QByteArray TcpLine::TakeStale()
{
    if (!Connected())
        return {};
    // Brings in bytes the system still holds, so that they are discarded too and not read as part
    // of the next reply.
    socket_.waitForReadyRead(0);
    if (!Connected())
        return {};
    const QByteArray stale = socket_.readAll();
    if (!stale.isEmpty())
        TraceLineBytes("stale", stale.constData(), stale.size());
    return stale;
}
