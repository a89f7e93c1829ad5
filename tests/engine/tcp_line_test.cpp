// The engine's line over TCP, as to a converter that serves the meter's
// serial line: a server on the loopback carries each connection's bytes to
// and from the simulated meter's terminal unchanged.

#include "expected_read.h"
#include "meter_engine.h"
#include "meter_link.h"
#include "meter_sim.h"
#include "loopback_converter.h"
#include "own_port.h"
#include "qlm_error.h"
#include "tcp_line.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>

#include <gtest/gtest.h>


#include <memory>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The request the archive reads here share: a day read from 14.10.2014, with the time of reading
// fixed at noon on 10.03.2015, so what is asked does not depend on the machine's clock. A read of
// it that ends whole gives 25 records.
ArchiveReadRequest Day()
{
    ArchiveReadRequest day;
    day.dayMode = true;
    day.start = QDate(2014, 10, 14);
    day.startedAt = QDateTime(QDate(2015, 3, 10), QTime(12, 0));
    return day;
}

MeterReach ReachOf(const QString& line)
{
    return {ParseLineAddress(line), DirectLink(), 1, -1};
}

// Copies rows 0 to 34 of the read's table, six cells each, into 35 rows that EXPECT_EQ can compare
// whole. Cell takes the column first and the row second.
std::vector<Row> Rows(const ArchiveRead& read)
{
    std::vector<Row> rows;
    for (int r = 0; r <= 34; ++r) {
        Row row;
        for (int column = 0; column < 6; ++column)
            row.append(read.table.Cell(column, r));
        rows.push_back(row);
    }
    return rows;
}

QString TcpText(quint16 port)
{
    return QStringLiteral("tcp://127.0.0.1:%1").arg(port);
}

} // namespace

TEST(TcpLineTest, ADayReadOverTcpAsksAndGivesWhatTheSerialLineDoes)
{
    MeterSim sim(1);
    ArchiveReadResult overSerial;
    {
        // Let go of the terminal without a word: a hang-up would reach the
        // meter among the next read's requests.
        OwnPort ownPort;
        // Declared after ownPort, so it is destroyed before it. Both are gone at the closing
        // brace, before the converter below is given the same terminal.
        MeterEngine serial;
        overSerial = serial.ReadArchive(ReachOf(ownPort.To(sim.PortPath())), Day());
    }
    ASSERT_EQ(overSerial.failure, ReadFailure::None) << overSerial.FailureText().toStdString();
    // Copied before the log is cleared: the simulated meter serves both reads, and the comparison
    // below must see the requests of the TCP read alone.
    const QList<QByteArray> serialRequests = sim.Requests();
    sim.ClearRequests();

    LoopbackConverter converter(sim.PortPath());
    MeterEngine engine;
    const ArchiveReadResult overTcp = engine.ReadArchive(ReachOf(TcpText(converter.Port())), Day());

    ASSERT_EQ(overTcp.failure, ReadFailure::None) << overTcp.FailureText().toStdString();
    EXPECT_EQ(sim.Requests(), serialRequests);
    EXPECT_EQ(Rows(overTcp.read), Rows(overSerial.read));
    EXPECT_EQ(overTcp.read.facts.end, ReadEnd::Whole);
    EXPECT_EQ(overTcp.identity.serialText, QStringLiteral("12345"));
    EXPECT_EQ(engine.Port().Name(), TcpText(converter.Port()));
    // A read that ends whole leaves its connection open. HangUp is what closes it, and then the
    // port and the link must both say so.
    EXPECT_TRUE(engine.Port().Connected());

    engine.HangUp();
    EXPECT_FALSE(engine.Port().Connected());
    EXPECT_EQ(engine.Link().State(), LinkState::Closed);
}

TEST(TcpLineTest, AReadOverIpv6InBracketsReachesTheMeter)
{
    MeterSim sim(1);
    // Held by pointer so that it can be built inside the try block, where a failure to listen
    // skips the test, and still serve the read after it.
    std::unique_ptr<LoopbackConverter> converter;
    try {
        converter = std::make_unique<LoopbackConverter>(sim.PortPath(), QHostAddress::LocalHostIPv6);
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "no IPv6 loopback";
    }
    MeterEngine engine;
    // The brackets keep the colons of the IPv6 address apart from the one that stands before the
    // port.
    const ArchiveReadResult result =
        engine.ReadArchive(ReachOf(QStringLiteral("tcp://[::1]:%1").arg(converter->Port())), Day());
    EXPECT_EQ(result.failure, ReadFailure::None) << result.FailureText().toStdString();
    EXPECT_EQ(result.read.records.size(), 25);
}

TEST(TcpLineTest, ARefusedConnectionNamesTheHostThePortAndTheReason)
{
    quint16 closed = 0;
    {
        // Port 0 lets the system choose a free port. The probe stops listening at the end of its
        // scope, which leaves a port number with nobody behind it: a connect there is refused at
        // once instead of waiting for a time-out.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closed = probe.serverPort();
    }
    MeterEngine engine;
    const ArchiveReadResult result = engine.ReadArchive(ReachOf(TcpText(closed)), Day());

    EXPECT_EQ(result.failure, ReadFailure::PortFailed);
    EXPECT_TRUE(result.LineFailed());
    EXPECT_EQ(result.message, QStringLiteral("Не удалось подключиться к 127.0.0.1:%1").arg(closed));
    EXPECT_TRUE(result.detail.contains(QStringLiteral("refused"), Qt::CaseInsensitive)) << result.detail.toStdString();
    EXPECT_TRUE(result.read.records.empty());
    EXPECT_FALSE(engine.Port().Connected());
}

TEST(TcpLineTest, AConnectionThatGetsNoAnswerGivesUpAtItsTimeOut)
{
    // A loopback listener with a backlog of 0 whose one queued connection is
    // never accepted takes no further handshake: the next connect hangs
    // until its time-out, all on this machine.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // Zeroed, so the port is 0 and bind picks a free one. getsockname writes the chosen port back
    // into this struct, and the connect that fills the queue and the address given to the line
    // both take it from there.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int port = ntohs(address.sin_port);
    // This connection completes although nothing calls accept, because the kernel does the
    // handshake. It must stay open until the line has given up, or its place in the queue could
    // come free.
    const int queued = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(queued, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    TcpLine line;
    // Short enough not to hold up the tests, and checked by the detail, which gives it in seconds:
    // 300 ms reads as 0.3.
    line.SetConnectTimeoutMs(300);
    try {
        line.OpenLine(ParseLineAddress(QStringLiteral("tcp://127.0.0.1:%1").arg(port)));
        FAIL() << "a connection was made past a full backlog";
    } catch (const QlmError& error) {
        // The same message as for a refused connection; the detail is what tells the two apart.
        EXPECT_EQ(error.message(), QStringLiteral("Не удалось подключиться к 127.0.0.1:%1").arg(port));
        EXPECT_EQ(error.detail(), QStringLiteral("нет ответа за 0.3 с"));
    }
    EXPECT_FALSE(line.Connected());
    ::close(queued);
    ::close(listener);
}

TEST(TcpLineTest, AConnectionResetMidReadIsALostLineWithItsRecordsKeptAndTheNextReadConnectsAnew)
{
    MeterSim sim(1);
    LoopbackConverter converter(sim.PortPath());
    int hook = 0;
    // The hook cuts the connection when the fourth record is asked for, after three were answered.
    // The lambda holds `hook` by reference, so it sees the number assigned here once the request
    // comes. It removes itself first, or the second read below would be cut at the same record.
    hook = sim.OnRequest(MeterSim::ArchiveRequestOf(7008 + 3), [&] {
        sim.RemoveHook(hook);
        converter.Drop();
    });
    MeterEngine engine;
    const ArchiveReadResult result = engine.ReadArchive(ReachOf(TcpText(converter.Port())), Day());

    EXPECT_EQ(result.failure, ReadFailure::LineLost);
    EXPECT_TRUE(result.LineFailed());
    EXPECT_EQ(result.message, QStringLiteral("Связь со счётчиком потеряна: прочитано 3 записи из 25"));
    EXPECT_FALSE(result.detail.isEmpty());
    // Three answered records and the one being asked for when the line went: the list holds 4
    // while the message counts 3 of 25. The last one is kept without a position.
    ASSERT_EQ(result.read.records.size(), 4);
    EXPECT_TRUE(result.read.records[2].Answered());
    EXPECT_FALSE(result.read.records[3].positioned);
    EXPECT_EQ(result.read.facts.end, ReadEnd::Failed);
    EXPECT_TRUE(result.read.facts.lineLost);
    EXPECT_FALSE(engine.Port().Connected());

    // The same engine, with no HangUp between: it must notice by itself that its connection is
    // gone and open another, which the converter counts as its second.
    const ArchiveReadResult next = engine.ReadArchive(ReachOf(TcpText(converter.Port())), Day());
    EXPECT_EQ(next.failure, ReadFailure::None) << next.FailureText().toStdString();
    EXPECT_EQ(next.read.records.size(), 25);
    EXPECT_EQ(converter.Accepted(), 2);
}

TEST(TcpLineTest, TheReadsOfAVisitGoOverOneConnectionAndTheLineItHoldsAnswersEachMeter)
{
    MeterSim sim(1);
    sim.SetBus({1, 2});
    LoopbackConverter converter(sim.PortPath());
    MeterEngine engine;
    MeterReach reach = ReachOf(TcpText(converter.Port()));
    const ArchiveReadResult first = engine.ReadArchive(reach, Day());
    ASSERT_EQ(first.failure, ReadFailure::None) << first.FailureText().toStdString();
    reach.meter = 2;
    // The address is the same and the meter alone differs, so the engine has to keep the
    // connection it holds.
    const ArchiveReadResult second = engine.ReadArchive(reach, Day());
    ASSERT_EQ(second.failure, ReadFailure::None) << second.FailureText().toStdString();

    // The converter took one client: a second connect would have dropped
    // the first (this converter) or been refused (one that serves one).
    EXPECT_EQ(converter.Accepted(), 1);
    EXPECT_EQ(second.read.records.size(), 25);
    // Differing serials show that the second read was answered by the other meter on the bus, not
    // by the first one again.
    EXPECT_NE(second.identity.serialText, first.identity.serialText);

    // Closed, the next read connects anew.
    engine.HangUp();
    reach.meter = 1;
    EXPECT_EQ(engine.ReadArchive(reach, Day()).failure, ReadFailure::None);
    EXPECT_EQ(converter.Accepted(), 2);
}

TEST(TcpLineTest, TheReachsConnectTimeOutIsTheLines)
{
    // As above: a listener whose backlog is full takes no handshake.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int queued = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(queued, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    MeterEngine engine;
    MeterReach reach = ReachOf(TcpText(ntohs(address.sin_port)));
    // Set on the reach, not on the line: the engine has to hand it on before it connects. The
    // detail shows that it did, as 250 ms reads as 0.25.
    reach.connectTimeoutMs = 250;
    const ArchiveReadResult result = engine.ReadArchive(reach, Day());
    EXPECT_EQ(result.failure, ReadFailure::PortFailed);
    EXPECT_EQ(result.detail, QStringLiteral("нет ответа за 0.25 с"));
    ::close(queued);
    ::close(listener);
}

TEST(TcpLineTest, AConverterThatClosesTheConnectionAtOnceIsSaidToBeBusyAndNoMeterWasReached)
{
    // A converter busy with another client: it takes each connection and
    // closes it at once.
    QTcpServer busy;
    ASSERT_TRUE(busy.listen(QHostAddress::LocalHost, 0));
    // The server lives on the test's own thread, so this handler runs while the engine's read lets
    // events be processed. The connect itself has succeeded by then, which is why the message
    // speaks of a connection closed and not of one that failed.
    QObject::connect(&busy, &QTcpServer::newConnection, [&busy] {
        while (QTcpSocket* client = busy.nextPendingConnection()) {
            client->disconnectFromHost();
            // Deleted later, from the event loop, since the socket may still be closing when this
            // handler returns.
            client->deleteLater();
        }
    });
    MeterEngine engine;
    const ArchiveReadResult result = engine.ReadArchive(ReachOf(TcpText(busy.serverPort())), Day());

    // Counted with the connections that could not be made, not as LineLost, because the line went
    // before any meter had answered.
    EXPECT_EQ(result.failure, ReadFailure::PortFailed);
    EXPECT_EQ(result.message, QStringLiteral("Соединение с 127.0.0.1:%1 закрыто сразу после подключения: "
                                             "вероятно, преобразователь занят другим клиентом")
                                  .arg(busy.serverPort()));
    EXPECT_FALSE(result.detail.isEmpty());
    EXPECT_TRUE(result.read.records.empty());
    EXPECT_FALSE(engine.Port().Connected());
}

TEST(TcpLineTest, CloseReturnsOnceTheFarEndHasLetTheConnectionGo)
{
    // A converter that serves one client frees its place for the next only
    // when it has seen this one go: the next line's turn comes after that.
    QTcpServer converter;
    ASSERT_TRUE(converter.listen(QHostAddress::LocalHost, 0));
    QTcpSocket* served = nullptr;
    bool let_go = false;
    QObject::connect(&converter, &QTcpServer::newConnection, [&] {
        served = converter.nextPendingConnection();
        // Set from the far end's own signal, so it tells when the converter saw the connection go,
        // not when the line asked to close it.
        QObject::connect(served, &QTcpSocket::disconnected, [&let_go] { let_go = true; });
    });
    TcpLine line;
    line.OpenLine(ParseLineAddress(TcpText(converter.serverPort())));
    QElapsedTimer waited;
    waited.start();
    // OpenLine can return before the server's handler has run, as the kernel finishes the
    // handshake by itself. Events are processed until the handler has stored the socket, for 10
    // seconds at most, and the check below stops the test if it never came.
    while (!served && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    ASSERT_NE(served, nullptr);
    // The array also holds a terminating zero, so the length 3 is given explicitly, both here and
    // in the comparison at the end.
    const char request[] = "\x80\xFA" "N";
    line.Write(request, 3);
    // Nothing processes events between this call and the check of let_go, and both ends share one
    // thread. Close must therefore let the far end's signal be delivered before it returns.
    line.Close();
    EXPECT_TRUE(let_go);
    EXPECT_FALSE(line.Connected());
    // What was written before the close reached it.
    EXPECT_EQ(served->readAll(), QByteArray(request, 3));
}
