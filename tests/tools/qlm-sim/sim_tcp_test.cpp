// qlm-sim over TCP: as a modem that calls a server in (--tcp-connect), with
// its registration, heartbeats and calls again, and both TCP modes over a
// network with a latency (--latency-ms, --jitter-ms). The server and the
// clients are the test's own, on the loopback.
#include "test_programs.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const QByteArray kSerialRequest("\x80\xfa" "N");
const QByteArray kSerialAnswer("\x01 12345.0\r\n");

// qlm-sim as a process, its printed lines read one by one.
class Sim {
public:
    explicit Sim(const QStringList& arguments, std::function<void()> inChild = {})
    {
        if (inChild)
            process_.setChildProcessModifier(inChild);
        process_.start(QlmSimPath(), arguments);
    }
    ~Sim()
    {
        process_.terminate();
        process_.waitForFinished(10000);
    }

    // The next line it prints; empty when it ends or says nothing for 10 s.
    QString NextLine()
    {
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(10000))
                return {};
        }
        return QString::fromLocal8Bit(process_.readLine()).trimmed();
    }
    void Signal(int number) { ::kill(pid_t(process_.processId()), number); }
    // Waits up to 10 s for its standard error to say `text`.
    bool SaysOnError(const QByteArray& text)
    {
        process_.setReadChannel(QProcess::StandardError);
        errors_ += process_.readAllStandardError();
        while (!errors_.contains(text) && process_.waitForReadyRead(10000))
            errors_ += process_.readAllStandardError();
        process_.setReadChannel(QProcess::StandardOutput);
        return errors_.contains(text);
    }
    QString Errors() { return QString::fromLocal8Bit(errors_ + process_.readAllStandardError()); }

private:
    QProcess process_;
    QByteArray errors_;
};

// A server of the test's own on the loopback that modems call.
class Server {
public:
    Server() { EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0)); }
    QString Endpoint() const { return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort()); }

    // The next modem's connection, waited for up to 10 s.
    std::unique_ptr<QTcpSocket> Next()
    {
        if (!server_.hasPendingConnections() && !server_.waitForNewConnection(10000))
            return nullptr;
        return std::unique_ptr<QTcpSocket>(server_.nextPendingConnection());
    }

private:
    QTcpServer server_;
};

// Reads until what came holds `count` bytes, for at most 10 s; gives it.
QByteArray Receive(QTcpSocket& socket, qsizetype count)
{
    QByteArray received;
    while (received.size() < count) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(10000))
            break;
        received += socket.read(count - received.size());
    }
    return received;
}

void Send(QTcpSocket& socket, const QByteArray& bytes)
{
    socket.write(bytes);
    socket.flush();
}

QStringList Arguments(std::initializer_list<const char*> list)
{
    QStringList arguments;
    for (const char* item : list)
        arguments << QString::fromLatin1(item);
    return arguments;
}

} // namespace

// The modem registers as soon as it is through, carries the meter's bytes
// both ways and sends its heartbeat packet: the registration again, or the
// one given in hex.
TEST(SimTcpModem, RegistersCarriesTheMetersBytesAndSendsHeartbeats)
{
    const struct {
        const char* what;
        QStringList arguments;
        QByteArray registration;
        QString shown;
        QByteArray heartbeat;
    } cases[] = {
        {"text", Arguments({"--id", "METER7"}), "METER7\r\n", "METER7", "METER7\r\n"},
        {"hex, heartbeat of its own", Arguments({"--id-hex", "00 0a ff", "--heartbeat-hex", "fe01"}),
         QByteArray("\x00\x0a\xff", 3), "0x000aff", "\xfe\x01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Server server;
        Sim sim(QStringList{"--tcp-connect", server.Endpoint(), "--baud", "0", "--heartbeat", "0.05"} + c.arguments);
        const auto modem = server.Next();
        ASSERT_TRUE(modem) << sim.Errors().toStdString();
        EXPECT_EQ(sim.NextLine(), QStringLiteral("registered %1 at tcp://%2").arg(c.shown, server.Endpoint()));
        EXPECT_EQ(Receive(*modem, c.registration.size()), c.registration);
        // Heartbeats go on while nothing is asked: two in a row.
        EXPECT_EQ(Receive(*modem, 2 * c.heartbeat.size()), c.heartbeat + c.heartbeat);
        // The meter's answer comes back whole, perhaps with heartbeats
        // around it but never inside it.
        Send(*modem, kSerialRequest);
        QByteArray stream;
        while (!stream.contains(kSerialAnswer) && modem->waitForReadyRead(10000))
            stream += modem->readAll();
        stream.replace(c.heartbeat, "");
        EXPECT_EQ(stream, kSerialAnswer);
    }
}

// A connection refused, closed by the server or lost (SIGUSR1) is called
// again after the pause, with a registration and its printed line each time.
TEST(SimTcpModem, CallsAgainWhenRefusedClosedOrLost)
{
    // Refused first: nothing listens at the port until the modem has been
    // turned away.
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    const QString endpoint = QStringLiteral("127.0.0.1:%1").arg(port);
    Sim sim({"--tcp-connect", endpoint, "--id", "M", "--baud", "0", "--call-again-ms", "50"});
    ASSERT_TRUE(sim.SaysOnError("cannot reach " + endpoint.toLatin1())) << sim.Errors().toStdString();
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, port));
    const QString registered = QStringLiteral("registered M at tcp://%1").arg(endpoint);

    for (const char* how : {"closed by the server", "lost"}) {
        SCOPED_TRACE(how);
        ASSERT_TRUE(server.waitForNewConnection(10000)) << sim.Errors().toStdString();
        std::unique_ptr<QTcpSocket> modem(server.nextPendingConnection());
        EXPECT_EQ(sim.NextLine(), registered);
        EXPECT_EQ(Receive(*modem, 3), QByteArray("M\r\n"));
        Send(*modem, kSerialRequest);
        EXPECT_EQ(Receive(*modem, kSerialAnswer.size()), kSerialAnswer);
        if (QByteArray(how) == "lost") {
            sim.Signal(SIGUSR1);
            ASSERT_TRUE(modem->state() == QAbstractSocket::UnconnectedState || modem->waitForDisconnected(10000));
        } else {
            modem->disconnectFromHost();
        }
    }
    ASSERT_TRUE(server.waitForNewConnection(10000));
    std::unique_ptr<QTcpSocket> again(server.nextPendingConnection());
    EXPECT_EQ(Receive(*again, 3), QByteArray("M\r\n"));
    EXPECT_EQ(sim.NextLine(), registered);
}

// With --lines, each modem registers as the identifier and its number from
// 1, in front of a meter of its own: one meter's selected record is not
// another's.
TEST(SimTcpModem, SeveralModemsEachRegisterWithTheirNumberBeforeAMeterOfTheirOwn)
{
    Server server;
    Sim sim({"--tcp-connect", server.Endpoint(), "--id", "M-", "--lines", "3", "--baud", "0"});
    QHash<QByteArray, std::shared_ptr<QTcpSocket>> modems;
    for (int call = 0; call < 3; ++call) {
        std::shared_ptr<QTcpSocket> modem = server.Next();
        ASSERT_TRUE(modem) << sim.Errors().toStdString();
        QByteArray registration;
        while (!registration.endsWith("\r\n") && modem->waitForReadyRead(10000))
            registration += modem->readAll();
        modems.insert(registration, modem);
    }
    QSet<QString> printed;
    for (int line = 0; line < 3; ++line)
        printed.insert(sim.NextLine());
    EXPECT_EQ(QSet<QByteArray>(modems.keyBegin(), modems.keyEnd()),
              (QSet<QByteArray>{"M-1\r\n", "M-2\r\n", "M-3\r\n"}));
    for (const char* id : {"M-1", "M-2", "M-3"})
        EXPECT_TRUE(printed.contains(QStringLiteral("registered %1 at tcp://%2").arg(id, server.Endpoint()))) << id;

    // Each meter answers its own requests only.
    for (const auto& modem : modems)
        Send(*modem, kSerialRequest);
    for (const auto& modem : modems)
        EXPECT_EQ(Receive(*modem, kSerialAnswer.size()), kSerialAnswer);
    for (const auto& modem : modems)
        EXPECT_EQ(modem->bytesAvailable(), 0);
}

// The fault: every answer comes in two parts, its first byte and the rest,
// with the heartbeat packet between them, whether the line sends it at once
// or byte by byte.
TEST(SimTcpModem, HeartbeatInReplySplitsEveryAnswer)
{
    for (const char* baud : {"0", "9600"}) {
        SCOPED_TRACE(baud);
        Server server;
        Sim sim({"--tcp-connect", server.Endpoint(), "--id", "HB", "--baud", baud, "--heartbeat-in-reply"});
        const auto modem = server.Next();
        ASSERT_TRUE(modem) << sim.Errors().toStdString();
        EXPECT_EQ(Receive(*modem, 4), QByteArray("HB\r\n"));
        const QByteArray split = "\x01" "HB\r\n" " 12345.0\r\n";
        for (int request = 0; request < 2; ++request) {
            Send(*modem, kSerialRequest);
            EXPECT_EQ(Receive(*modem, split.size()), split) << "request " << request;
        }
    }
}

// A few hundred modems need more descriptors than a soft limit of 256: the
// simulator raises it and every modem calls in.
TEST(SimTcpModem, RaisesTheOpenFileLimitForManyModems)
{
    constexpr int kModems = 120;
    QTcpServer server;
    server.setListenBacklogSize(2 * kModems);
    server.setMaxPendingConnections(2 * kModems);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const QString endpoint = QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
    Sim sim({"--tcp-connect", endpoint, "--id", "M", "--lines", QString::number(kModems), "--baud", "0"}, [] {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = 256;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    });
    std::vector<std::unique_ptr<QTcpSocket>> modems;
    while (modems.size() < kModems && (server.hasPendingConnections() || server.waitForNewConnection(10000)))
        modems.emplace_back(server.nextPendingConnection());
    ASSERT_EQ(modems.size(), std::size_t(kModems)) << sim.Errors().toStdString();
    QSet<QString> printed;
    for (int line = 0; line < kModems; ++line)
        printed.insert(sim.NextLine());
    EXPECT_EQ(printed.size(), kModems);
    EXPECT_TRUE(printed.contains(QStringLiteral("registered M%1 at tcp://%2").arg(kModems).arg(endpoint)));
}

// Options that do not go together are refused with a reason, before any
// line is made.
TEST(SimTcpModem, RefusesOptionsThatDoNotGoTogether)
{
    const struct {
        QStringList arguments;
        const char* reason;
    } cases[] = {
        {Arguments({"--tcp-connect", "127.0.0.1:1"}), "--id or --id-hex"},
        {Arguments({"--tcp-connect", "127.0.0.1:1", "--id", "A", "--id-hex", "41"}), "--id or --id-hex"},
        {Arguments({"--tcp-connect", "127.0.0.1", "--id", "A"}), "host:port"},
        {Arguments({"--tcp-connect", "127.0.0.1:70000", "--id", "A"}), "host:port"},
        {Arguments({"--tcp-connect", "127.0.0.1:1", "--id-hex", "4"}), "hex"},
        {Arguments({"--tcp-connect", "127.0.0.1:1", "--id", "A", "--heartbeat", "0"}), "--heartbeat"},
        {Arguments({"--tcp-connect", "127.0.0.1:1", "--tcp-listen", "0", "--id", "A"}), "exclude each other"},
        {Arguments({"--heartbeat", "5"}), "--heartbeat needs --tcp-connect"},
        {Arguments({"--heartbeat-in-reply"}), "--heartbeat-in-reply needs --tcp-connect"},
        {Arguments({"--latency-ms", "100"}), "--latency-ms needs --tcp-listen or --tcp-connect"},
        {Arguments({"--tcp-listen", "0", "--latency-ms", "-1"}), "--latency-ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess sim;
        sim.start(QlmSimPath(), c.arguments);
        ASSERT_TRUE(sim.waitForFinished(10000));
        EXPECT_EQ(sim.exitCode(), 2);
        EXPECT_TRUE(sim.readAllStandardError().contains(c.reason));
        EXPECT_TRUE(sim.readAllStandardOutput().isEmpty());
    }
}

// Both TCP modes over a slow network: several requests sent at once come
// back answered in order and whole, byte by byte at 9600 baud with a jitter
// drawn for each piece, and no answer comes before its request and its
// answer could have crossed the network.
TEST(SimTcpLatency, KeepsOrderAndContentAndHoldsTheBytes)
{
    const QByteArray requests = QByteArray("\x80\xfa" "N") + "\x80\xfa" "7" + "\x80\xfa" "0" + "\x80\xfa" "N";
    const QByteArray answers = QByteArray("\x01 12345.0\r\n") + "\x01    50.0\r\n" + "\x01  12.345\r\n" + "\x01 12345.0\r\n";
    constexpr int kLatencyMs = 120;
    for (const char* mode : {"converter", "modem"}) {
        SCOPED_TRACE(mode);
        const QStringList network{"--latency-ms", QString::number(kLatencyMs), "--jitter-ms", "40", "--baud", "9600"};
        Server server;
        std::unique_ptr<Sim> sim;
        std::unique_ptr<QTcpSocket> line;
        if (QByteArray(mode) == "converter") {
            sim = std::make_unique<Sim>(QStringList{"--tcp-listen", "0"} + network);
            const QUrl at(sim->NextLine());
            line = std::make_unique<QTcpSocket>();
            line->connectToHost(QHostAddress::LocalHost, quint16(at.port()));
            ASSERT_TRUE(line->waitForConnected(10000)) << sim->Errors().toStdString();
        } else {
            sim = std::make_unique<Sim>(QStringList{"--tcp-connect", server.Endpoint(), "--id", "L"} + network);
            line = server.Next();
            ASSERT_TRUE(line) << sim->Errors().toStdString();
            EXPECT_EQ(Receive(*line, 3), QByteArray("L\r\n"));
        }
        QElapsedTimer clock;
        clock.start();
        Send(*line, requests);
        const QByteArray first = Receive(*line, 1);
        // A lower bound only: the answer crossed the network twice.
        EXPECT_GE(clock.elapsed(), 2 * kLatencyMs);
        EXPECT_EQ(first + Receive(*line, answers.size() - 1), answers);
    }
}
