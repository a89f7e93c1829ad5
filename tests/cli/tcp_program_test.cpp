// qlm-stat read over tcp:// against qlm-sim serving its line as a converter
// (--tcp-listen): the same file as over the serial line, a connection reset
// under the read, and a converter that takes one client only.

#include "program_fixture.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <csignal>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint16 PortOf(const QString& line)
{
    return quint16(QUrl(line).port());
}

} // namespace

class TcpProgramTest : public ProgramFixture {
protected:
    // qlm-sim at full speed as a converter on a free port; gives the
    // tcp:// line it prints.
    QString StartConverter(QStringList arguments = {})
    {
        sim_.start(QlmSimPath(), arguments << QStringLiteral("--tcp-listen") << QStringLiteral("0")
                                           << QStringLiteral("--baud") << QStringLiteral("0"));
        while (sim_.waitForReadyRead(10000) && !sim_.canReadLine()) {
        }
        return QString::fromLocal8Bit(sim_.readLine()).trimmed();
    }

    static QStringList DayRead(const QString& port, const QString& csv)
    {
        return {QStringLiteral("read"), QStringLiteral("--port"), port, QStringLiteral("--day"),
                QStringLiteral("2014-10-14"), QStringLiteral("--no-history"), QStringLiteral("--csv"), csv};
    }
};

TEST_F(TcpProgramTest, ADayReadOverTcpWritesTheSameFileAsOverTheSerialLine)
{
    const QString pty = StartSim();
    ASSERT_FALSE(pty.isEmpty());
    ASSERT_EQ(RunStat(DayRead(pty, Path(QStringLiteral("serial.csv")))), 0);
    sim_.terminate();
    ASSERT_TRUE(sim_.waitForFinished(10000));

    const QString tcp = StartConverter();
    ASSERT_TRUE(tcp.startsWith(QStringLiteral("tcp://127.0.0.1:"))) << tcp.toStdString();
    QByteArray errors;
    ASSERT_EQ(RunStat(DayRead(tcp, Path(QStringLiteral("tcp.csv"))), &errors), 0) << errors.toStdString();

    const QByteArray serial = ReadAll(Path(QStringLiteral("serial.csv")));
    EXPECT_FALSE(serial.isEmpty());
    EXPECT_EQ(ReadAll(Path(QStringLiteral("tcp.csv"))), serial);
}

TEST_F(TcpProgramTest, AConnectionThatCannotBeMadeNamesTheHostThePortAndTheReason)
{
    quint16 closed = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closed = probe.serverPort();
    }
    QByteArray errors;
    const int code = RunStat(DayRead(QStringLiteral("tcp://127.0.0.1:%1").arg(closed), Path(QStringLiteral("x.csv"))),
                             &errors);
    EXPECT_EQ(code, 3);
    const QString text = QString::fromUtf8(errors);
    // The system's reason follows, in the user's language ("Connection refused",
    // "Отказано в соединении").
    const QString where = QStringLiteral("Не удалось подключиться к 127.0.0.1:%1: ").arg(closed);
    const qsizetype at = text.indexOf(where);
    ASSERT_GE(at, 0) << errors.toStdString();
    const QString reason = text.mid(at + where.size()).section(QLatin1Char('\n'), 0, 0).trimmed();
    EXPECT_FALSE(reason.isEmpty()) << errors.toStdString();
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("x.csv"))));
}

TEST_F(TcpProgramTest, AConnectionTheConverterResetsUnderTheReadIsALostLineWithItsRecordsKept)
{
    // Two clients: the program, and the test's own, which sees the reset.
    // The meter answers late enough that the read is far from its end when
    // it is held.
    const QString tcp = StartConverter(
        {QStringLiteral("--max-clients"), QStringLiteral("2"), QStringLiteral("--reply-delay"), QStringLiteral("40")});
    ASSERT_TRUE(tcp.startsWith(QStringLiteral("tcp://"))) << tcp.toStdString();
    QTcpSocket watcher;
    watcher.connectToHost(QHostAddress::LocalHost, PortOf(tcp));
    ASSERT_TRUE(watcher.waitForConnected(10000));

    QProcess program;
    program.setReadChannel(QProcess::StandardError);
    StartStat(program, DayRead(tcp, Path(QStringLiteral("cut.csv"))));
    // Held still after its fourth record, while the converter resets.
    QByteArray progress;
    while (!progress.contains("record 5/25") && program.waitForReadyRead(30000))
        progress += program.readAllStandardError();
    ASSERT_TRUE(progress.contains("record 5/25")) << progress.toStdString();
    ::kill(pid_t(program.processId()), SIGSTOP);
    ::kill(pid_t(sim_.processId()), SIGUSR1);
    EXPECT_TRUE(watcher.state() != QAbstractSocket::ConnectedState || watcher.waitForDisconnected(10000));
    ::kill(pid_t(program.processId()), SIGCONT);
    ASSERT_TRUE(program.waitForFinished(60000));
    progress += program.readAllStandardError();

    EXPECT_EQ(program.exitCode(), 3) << progress.toStdString();
    EXPECT_TRUE(progress.contains("Связь со счётчиком потеряна: прочитано")) << progress.toStdString();
    const QByteArray csv = ReadAll(Path(QStringLiteral("cut.csv")));
    // The hours answered before the reset are in the file.
    EXPECT_TRUE(csv.contains("2014-10-14T03:59")) << csv.toStdString();

    // The next read connects anew and reads the whole day.
    QByteArray errors;
    EXPECT_EQ(RunStat(DayRead(tcp, Path(QStringLiteral("next.csv"))), &errors), 0) << errors.toStdString();
}

TEST_F(TcpProgramTest, AConverterServingOneClientClosesASecondAndKeepsServingTheFirst)
{
    const QString tcp = StartConverter();
    ASSERT_TRUE(tcp.startsWith(QStringLiteral("tcp://"))) << tcp.toStdString();
    QTcpSocket first;
    first.connectToHost(QHostAddress::LocalHost, PortOf(tcp));
    ASSERT_TRUE(first.waitForConnected(10000));
    // The converter has taken it once it passes the meter's answer on.
    const QByteArray serialRequest("\x80\xFA" "N", 3);
    first.write(serialRequest);
    ASSERT_TRUE(first.waitForReadyRead(10000));

    QByteArray errors;
    EXPECT_EQ(RunStat(DayRead(tcp, Path(QStringLiteral("second.csv"))), &errors), 3) << errors.toStdString();
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("second.csv"))));

    first.readAll();
    first.write(serialRequest);
    EXPECT_TRUE(first.waitForReadyRead(10000));
    EXPECT_EQ(first.state(), QAbstractSocket::ConnectedState);
}
