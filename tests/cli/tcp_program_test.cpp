// qlm-stat read over tcp:// against qlm-sim serving its line as a converter
// (--tcp-listen): the same file as over the serial line, a connection reset
// under the read, and a converter that takes one client only.

#include "program_fixture.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTimer>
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

// A converter that accepts one connection in its life: it stops listening
// once it has one, so a second connect is refused. It carries the
// connection's bytes to the converter at `to` and back.
class OneAcceptRelay {
public:
    explicit OneAcceptRelay(quint16 to) : to_(to)
    {
        listening_ = server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] { Accept(); });
    }

    bool Listening() const { return listening_; }
    QString Line() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(server_.serverPort()); }
    int Accepted() const { return accepted_; }

private:
    void Accept()
    {
        QTcpSocket* client = server_.nextPendingConnection();
        server_.close();
        if (!client)
            return;
        ++accepted_;
        client_.reset(client);
        converter_.connectToHost(QHostAddress::LocalHost, to_);
        QObject::connect(client, &QTcpSocket::readyRead, [this] { converter_.write(client_->readAll()); });
        QObject::connect(&converter_, &QTcpSocket::readyRead, [this] { client_->write(converter_.readAll()); });
        QObject::connect(client, &QTcpSocket::disconnected, [this] { converter_.disconnectFromHost(); });
    }

    quint16 to_;
    QTcpServer server_;
    QTcpSocket converter_;
    std::unique_ptr<QTcpSocket> client_;
    bool listening_ = false;
    int accepted_ = 0;
};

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

    // Runs qlm-stat to its end while this test's own sockets are served;
    // gives its exit code, -1 when it did not exit by itself.
    int RunServed(const QStringList& arguments, QByteArray& errors) const
    {
        QProcess program;
        StartStat(program, arguments);
        QEventLoop loop;
        QObject::connect(&program, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer guard; // a program that hangs fails the test instead of holding it
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(180000);
        if (program.state() != QProcess::NotRunning)
            loop.exec();
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
            return -1;
        }
        errors = program.readAllStandardError();
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }

    QStringList BatchOf(const QStringList& ports, const QStringList& more = {}) const
    {
        QStringList arguments{QStringLiteral("batch")};
        for (const QString& port : ports)
            arguments << QStringLiteral("--port") << port;
        return arguments << QStringLiteral("--day") << QStringLiteral("2014-10-14") << QStringLiteral("--out")
                         << Path(QStringLiteral("out")) << QStringLiteral("--no-history") << more;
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
    // A line a record even through the pipe: the test waits for one.
    StartStat(program, DayRead(tcp, Path(QStringLiteral("cut.csv"))) << QStringLiteral("--verbose"));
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
    // Named as a busy converter, the system's reason beside it; no write
    // error of a line that was never reached.
    const QString text = QString::fromUtf8(errors);
    EXPECT_TRUE(text.contains(QStringLiteral("Соединение с 127.0.0.1:%1 закрыто сразу после подключения: "
                                             "вероятно, преобразователь занят другим клиентом")
                                  .arg(PortOf(tcp))))
        << errors.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Ошибка записи"))) << errors.toStdString();

    first.readAll();
    first.write(serialRequest);
    EXPECT_TRUE(first.waitForReadyRead(10000));
    EXPECT_EQ(first.state(), QAbstractSocket::ConnectedState);
}

TEST_F(TcpProgramTest, ABatchReadsTheBusBehindAConverterOverOneConnection)
{
    const QString tcp = StartConverter({QStringLiteral("--address"), QStringLiteral("1-3")});
    ASSERT_TRUE(tcp.startsWith(QStringLiteral("tcp://"))) << tcp.toStdString();
    OneAcceptRelay converter(PortOf(tcp));
    ASSERT_TRUE(converter.Listening());

    QByteArray errors;
    EXPECT_EQ(RunServed(BatchOf({converter.Line()}, {QStringLiteral("--addresses"), QStringLiteral("1-3")}), errors), 0)
        << errors.toStdString();
    EXPECT_EQ(converter.Accepted(), 1);
    for (const char* meter : {"20001", "20002", "20003"})
        EXPECT_TRUE(QFile::exists(Path(QStringLiteral("out/%1_2014-10-14T00.csv").arg(QLatin1String(meter)))))
            << meter << "\n" << errors.toStdString();
}

TEST_F(TcpProgramTest, LinesNamingOneEndpointTakeTurnsOnAConverterThatServesOneClient)
{
    // One converter, named twice (the scheme's case aside, the same host
    // and port): the second line waits for the first to close.
    const QString tcp = StartConverter({QStringLiteral("--address"), QStringLiteral("1-2")});
    ASSERT_TRUE(tcp.startsWith(QStringLiteral("tcp://"))) << tcp.toStdString();
    const QString again = QStringLiteral("TCP://") + tcp.mid(6);

    QByteArray errors;
    EXPECT_EQ(RunServed(BatchOf({tcp, again}, {QStringLiteral("--addresses"), QStringLiteral("1-2")}), errors), 0)
        << errors.toStdString();
    EXPECT_FALSE(errors.contains("закрыто сразу")) << errors.toStdString();
    QStringList tables = QDir(Path(QStringLiteral("out"))).entryList({QStringLiteral("*_2014-10-14T00.csv")});
    tables.removeAll(QStringLiteral("summary_2014-10-14T00.csv"));
    EXPECT_EQ(tables.size(), 4) << tables.join(QLatin1Char(' ')).toStdString();
}
