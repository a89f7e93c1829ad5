#include "bcomport.h"
#include "own_port.h"
#include "qt_printers.h"
#include "test_programs.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

// The program a technician or scripts/run starts: its first line is the
// port, the link points there, it answers and logs, and it cleans up on
// SIGTERM.
TEST(SimProgram, PrintsItsPortAnswersLogsAndRemovesItsLink)
{
    QTemporaryDir folder;
    const QString link = folder.filePath(QStringLiteral("port"));
    const QString log = folder.filePath(QStringLiteral("requests.log"));
    QProcess sim;
    sim.start(QlmSimPath(),
              {QStringLiteral("--link"), link, QStringLiteral("--address"), QStringLiteral("3"), QStringLiteral("--log"),
               log, QStringLiteral("--serial"), QStringLiteral("4711")});
    ASSERT_TRUE(sim.waitForStarted());
    while (!sim.canReadLine())
        ASSERT_TRUE(sim.waitForReadyRead(10000)) << sim.readAllStandardError().toStdString();
    const QString portPath = QString::fromLocal8Bit(sim.readLine()).trimmed();
    EXPECT_TRUE(portPath.startsWith(QStringLiteral("/dev/pts/"))) << portPath.toStdString();
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), portPath);

    TBComPort port;
    port.SetPort(link);
    ASSERT_TRUE(port.Open());
    port.Write("\x82\xfa\x4e", 3);
    QByteArray reply;
    QTest::qWaitFor([&] {
        char buffer[32];
        reply += QByteArray(buffer, port.Read(buffer, 32));
        return reply.size() >= 11;
    }, 30000);
    EXPECT_EQ(reply, QByteArray("\x03  4711.0\r\n"));
    port.Close();

    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(10000));
    EXPECT_EQ(sim.exitCode(), 0);
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    QFile requests(log);
    ASSERT_TRUE(requests.open(QIODevice::ReadOnly));
    EXPECT_EQ(requests.readAll(), QByteArray("82 fa 4e\n"));
}

// The line's pace: an answer starts no sooner than its delay, and its 11
// bytes at 1200 baud take 92 ms more; a late answer waits its --late-by.
TEST(SimProgram, PacesItsAnswersAtTheLinesSpeedAfterTheDelay)
{
    const struct {
        const char* what;
        QStringList arguments;
        int earliestMs; // no byte of the answer before this
        int wholeMs;    // the last byte not before this
    } cases[] = {
        {"reply delay at 1200 baud", {"--baud", "1200", "--reply-delay", "150"}, 150, 240},
        {"late by, at once", {"--baud", "0", "--late-by", "250"}, 250, 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess sim;
        sim.start(QlmSimPath(), c.arguments);
        ASSERT_TRUE(sim.waitForStarted());
        while (!sim.canReadLine())
            ASSERT_TRUE(sim.waitForReadyRead(10000)) << sim.readAllStandardError().toStdString();
        TBComPort port;
        port.SetPort(OwnPortPath(QString::fromLocal8Bit(sim.readLine()).trimmed()));
        ASSERT_TRUE(port.Open());
        QElapsedTimer clock;
        clock.start();
        port.Write("\x80\xfa\x4e", 3);
        // Each piece of the answer is taken when it arrives, so the times are
        // when it was there at the latest: the figures bound them from below.
        QByteArray reply;
        qint64 firstMs = -1;
        const QMetaObject::Connection arrivals = QObject::connect(&port, &TBComPort::RxChar, [&] {
            char buffer[32];
            const int count = port.Read(buffer, 32);
            if (count > 0 && firstMs < 0)
                firstMs = clock.elapsed();
            reply += QByteArray(buffer, count);
        });
        QTest::qWaitFor([&] { return reply.size() >= 11; }, 30000);
        QObject::disconnect(arrivals);
        const qint64 lastMs = clock.elapsed();
        EXPECT_EQ(reply, QByteArray("\x01 12345.0\r\n"));
        EXPECT_GE(firstMs, c.earliestMs);
        EXPECT_GE(lastMs, c.wholeMs);
        port.Close();
        sim.terminate();
        ASSERT_TRUE(sim.waitForFinished(10000));
    }
}

// SIGUSR1 drops the modem's call, as a far modem losing its carrier does;
// the simulator goes on answering.
TEST(SimProgram, SigusrOneDropsTheCall)
{
    QProcess sim;
    sim.start(QlmSimPath(), {QStringLiteral("--modem"), QStringLiteral("--dial-delay"), QStringLiteral("0")});
    ASSERT_TRUE(sim.waitForStarted());
    while (!sim.canReadLine())
        ASSERT_TRUE(sim.waitForReadyRead(10000)) << sim.readAllStandardError().toStdString();
    TBComPort port;
    port.SetPort(OwnPortPath(QString::fromLocal8Bit(sim.readLine()).trimmed()));
    ASSERT_TRUE(port.Open());
    QByteArray received;
    const auto receive = [&](const QByteArray& expected) {
        return QTest::qWaitFor([&] {
            char buffer[64];
            received += QByteArray(buffer, port.Read(buffer, sizeof buffer));
            return received.endsWith(expected);
        }, 10000);
    };
    port.Write("ATDT101\r", 8);
    ASSERT_TRUE(receive("CONNECT 9600\r\n")) << received.toStdString();
    ::kill(pid_t(sim.processId()), SIGUSR1);
    ASSERT_TRUE(receive("NO CARRIER\r\n")) << received.toStdString();
    // Still there: a dial connects again.
    port.Write("ATDT101\r", 8);
    ASSERT_TRUE(receive("CONNECT 9600\r\n")) << received.toStdString();
    port.Close();
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(10000));
    EXPECT_EQ(sim.exitCode(), 0);
}

// Every answer the line loses is logged after its request, marked with "#".
TEST(SimProgram, LogsEveryAnswerItLoses)
{
    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("requests.log"));
    QProcess sim;
    sim.start(QlmSimPath(), {QStringLiteral("--log"), log, QStringLiteral("--drop"),
                                                QStringLiteral("1"), QStringLiteral("--fault-seed"), QStringLiteral("7")});
    ASSERT_TRUE(sim.waitForStarted());
    while (!sim.canReadLine())
        ASSERT_TRUE(sim.waitForReadyRead(10000)) << sim.readAllStandardError().toStdString();
    TBComPort port;
    port.SetPort(OwnPortPath(QString::fromLocal8Bit(sim.readLine()).trimmed()));
    ASSERT_TRUE(port.Open());
    port.Write("\x80\xfa\x4e", 3);
    const QByteArray expected("80 fa 4e\n# dropped the answer to 80 fa 4e: 01 20 31 32 33 34 35 2e 30 0d 0a\n");
    QFile requests(log);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests.exists() && requests.size() >= expected.size(); }, 10000));
    port.Close();
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(10000));
    ASSERT_TRUE(requests.open(QIODevice::ReadOnly));
    EXPECT_EQ(requests.readAll(), expected);
}
