// The listener faces the network: peers that do not register as they
// should are closed and logged with their address, and the peers at once
// are capped.

#include "calling_modem.h"
#include "modem_listener.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The socket is held by pointer, so a Peer can be returned from Connect and moved into a vector;
// dropping a Peer ends its connection.
struct Peer {
    std::unique_ptr<QTcpSocket> socket = std::make_unique<QTcpSocket>();
    // The client's local port is the remote port the listener sees, so this text matches the
    // address in its log lines.
    QString Where() const { return QStringLiteral("127.0.0.1:%1").arg(socket->localPort()); }
};

// The system completes the handshake from the listening queue, so a connected socket does not yet
// mean the listener has counted the peer; the tests wait for that with RunUntil. With `first`
// empty the peer connects and stays silent.
Peer Connect(quint16 port, const QByteArray& first = {})
{
    Peer peer;
    peer.socket->connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(peer.socket->waitForConnected(30000));
    if (!first.isEmpty()) {
        peer.socket->write(first);
        peer.socket->flush();
    }
    return peer;
}

bool ClosedByListener(const Peer& peer)
{
    return RunUntil([&] { return peer.socket->state() == QAbstractSocket::UnconnectedState; });
}

} // namespace

TEST(ModemListenerTest, APeerThatDoesNotRegisterAsItShouldIsClosedAndLoggedWithItsAddress)
{
    struct Case {
        const char* name;
        QByteArray sent; // empty: nothing at all
        const char* pattern;
        const char* logged;
    };
    // 65 digits are one byte past the limit of 64. Where the pattern is IMEI=(\d+), it captures
    // 356938035643800, which differs from the expected 356938035643809 in the last digit alone,
    // and the refusal names the captured digits, not the whole line.
    const Case cases[] = {
        {"no registration", {}, "", "no registration within 0.3 s"},
        {"over the limit", QByteArray(65, '7') + "\r\n", "", "registration longer than 64 bytes"},
        {"a flood", QByteArray(1 << 20, 'x'), "", "registration longer than 64 bytes"},
        {"unknown identifier", "INTRUDER\r\n", "", "unknown identifier \"INTRUDER\""},
        {"unknown, as the pattern takes it", "IMEI=356938035643800\r\n", "IMEI=(\\d+)",
         "unknown identifier \"356938035643800\""},
        {"empty", " \r\n", "", "empty registration"},
        {"not matching", "ABC\r\n", "^\\d+$", "registration does not match the pattern"},
    };
    for (const Case& c : cases) {
        ListenOptions options;
        options.address = QStringLiteral("127.0.0.1");
        // Short enough for the silent peer to be timed out quickly, and the source of the 0.3 s in
        // its message.
        options.registerTimeoutMs = 300;
        options.expectedIds = QStringList{QStringLiteral("356938035643809")};
        options.idPattern = QRegularExpression(QString::fromUtf8(c.pattern));
        ModemListener listener(options);
        QStringList log;
        QObject::connect(&listener, &ModemListener::Said, [&](const QString& line) { log << line; });
        listener.Listen();
        const Peer peer = Connect(listener.Port(), c.sent);
        // Read before events are processed again: once the socket is closed, its local port is
        // gone.
        const QString where = peer.Where();
        ASSERT_TRUE(ClosedByListener(peer)) << c.name;
        // The client's socket and the listener's count change separately, so the count gets a wait
        // of its own.
        ASSERT_TRUE(RunUntil([&] { return listener.Peers() == 0; })) << c.name;
        const QString expected = QStringLiteral("refused %1: %2").arg(where, QString::fromUtf8(c.logged));
        EXPECT_TRUE(log.filter(expected).size() == 1) << c.name << ": " << log.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(listener.HasModem(QStringLiteral("356938035643809"))) << c.name;
    }
}

TEST(ModemListenerTest, TheRegisteredModemIsKeptAndOneThatRegistersAgainReplacesItsEarlierConnection)
{
    ListenOptions options;
    options.address = QStringLiteral("127.0.0.1");
    options.expectedIds = QStringList{QStringLiteral("356938035643809")};
    // Takes the 15 digits out of REG;IMEI=356938035643809;V2, so the modem is known by them
    // without the text around them.
    options.idPattern = QRegularExpression(QStringLiteral("IMEI=(\\d{15})"));
    ModemListener listener(options);
    QStringList log;
    QObject::connect(&listener, &ModemListener::Said, [&](const QString& line) { log << line; });
    listener.Listen();

    const Peer first = Connect(listener.Port(), "REG;IMEI=356938035643809;V2\n");
    ASSERT_TRUE(RunUntil([&] { return listener.HasModem(QStringLiteral("356938035643809")); }));
    // Heartbeats and chatter before any line reads it keep the peer and no more than a bounded tail.
    first.socket->write(QByteArray(100000, 'z'));
    first.socket->flush();
    const Peer second = Connect(listener.Port(), "REG;IMEI=356938035643809;V2\n");
    const QString secondWhere = second.Where();
    ASSERT_TRUE(ClosedByListener(first));
    EXPECT_EQ(second.socket->state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(listener.HasModem(QStringLiteral("356938035643809")));
    EXPECT_EQ(listener.Peers(), 1);
    // Both connections register the same identifier; the port in the address tells them apart, so
    // the first one's log line is not counted here.
    EXPECT_EQ(log.filter(QStringLiteral("356938035643809 registered from %1").arg(secondWhere)).size(), 1)
        << log.join(QLatin1Char('|')).toStdString();
}

TEST(ModemListenerTest, PeersBeyondTheCapAreClosedAsTheyComeAndTheCapFreesAsPeersGo)
{
    ListenOptions options;
    options.address = QStringLiteral("127.0.0.1");
    options.maxPeers = 3;
    ModemListener listener(options);
    QStringList log;
    QObject::connect(&listener, &ModemListener::Said, [&](const QString& line) { log << line; });
    listener.Listen();

    // Holds the sockets open for the whole test, since a Peer destroyed early would free its place
    // under the cap.
    std::vector<Peer> peers;
    peers.push_back(Connect(listener.Port(), "A\n"));
    peers.push_back(Connect(listener.Port(), "B\n"));
    // Sends nothing, yet takes the third place: the cap counts connections, registered or not.
    peers.push_back(Connect(listener.Port()));
    // All three must be counted before the fourth connects, or the refusal would depend on timing.
    ASSERT_TRUE(RunUntil([&] { return listener.Peers() == 3; }));
    const Peer over = Connect(listener.Port(), "D\n");
    const QString where = over.Where();
    ASSERT_TRUE(ClosedByListener(over));
    EXPECT_EQ(log.filter(QStringLiteral("refused %1: 3 connections at once already").arg(where)).size(), 1)
        << log.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(listener.HasModem(QStringLiteral("D")));

    peers.front().socket->abort();
    // The freed place has to show in the count first; a peer connecting sooner could still be
    // refused as one too many.
    ASSERT_TRUE(RunUntil([&] { return listener.Peers() == 2; }));
    const Peer now = Connect(listener.Port(), "E\n");
    EXPECT_TRUE(RunUntil([&] { return listener.HasModem(QStringLiteral("E")); }));
}
