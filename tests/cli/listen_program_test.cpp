// qlm-stat read and batch listening for modems that call in, against qlm-sim
// as a modem in client mode (--tcp-connect): the same files as over the
// serial line, the peers the listener turns away, the serial number a read
// must find, and twenty modems calling in at once.

#include "program_fixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>

#include <memory>
#include <vector>

namespace {

// Runs qlm-stat as a child process listening on loopback and lets qlm-sim, or plain sockets of the
// test itself, connect to it. A test first calls StartListening, which learns the port from the
// program's standard error, then CallIn, which points the simulator at that port, and at the end
// Finished, which gives the exit code. The text read from standard error gathers in errors_, which
// the helpers and the checks share, so it has to be cleared before the program is started again.
// ReadAll gives an empty array for a file that cannot be opened, so comparing two files needs a
// check that one is not empty.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ListenProgramTest : public ProgramFixture {
protected:
    // A failed ASSERT leaves a test body early, perhaps with the program still listening. It is
    // killed and waited for here, before the fixture's own cleanup runs.
    void TearDown() override
    {
        if (stat_.state() != QProcess::NotRunning) {
            stat_.kill();
            stat_.waitForFinished(5000);
        }
        ProgramFixture::TearDown();
    }

    // Starts qlm-stat listening on a free loopback port; gives the port it
    // says it listens on, 0 when it says none.
    quint16 StartListening(QStringList arguments)
    {
        // Port 0 lets the system pick a free port, so the number is known only from the program's
        // own message.
        arguments << QStringLiteral("--listen") << QStringLiteral("127.0.0.1:0");
        StartStat(stat_, arguments);
        // waitForReadyRead watches the current read channel alone, which is standard output unless
        // changed. Without this line the loop below would not wake for the message it looks for.
        stat_.setReadChannel(QProcess::StandardError);
        static const QRegularExpression said(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
        // The 30 seconds are for each wait, not for the whole loop. It also ends when the program
        // exits, and the 0 returned then is what the tests check for.
        while (stat_.waitForReadyRead(30000)) {
            errors_ += stat_.readAllStandardError();
            const QRegularExpressionMatch match = said.match(QString::fromUtf8(errors_));
            if (match.hasMatch())
                return quint16(match.captured(1).toUInt());
        }
        return 0;
    }

    // What qlm-stat said on standard error until `text` (empty: until it ended).
    QString ErrorsUntil(const QString& text)
    {
        // Text gathered earlier is searched before any waiting, since the message may have come
        // together with a previous read. The loop can also end by silence or by the program's end,
        // so callers check the returned text themselves.
        while (!QString::fromUtf8(errors_).contains(text) && stat_.waitForReadyRead(60000))
            errors_ += stat_.readAllStandardError();
        return QString::fromUtf8(errors_);
    }

    // A crash gives -1, which no test expects, so it cannot pass for an exit code. What was still
    // unread on standard error is added to errors_ for the checks that follow.
    int Finished()
    {
        EXPECT_TRUE(stat_.waitForFinished(180000));
        errors_ += stat_.readAllStandardError();
        return stat_.exitStatus() == QProcess::NormalExit ? stat_.exitCode() : -1;
    }

    // qlm-sim as modems calling the program on `port`.
    void CallIn(quint16 port, QStringList arguments)
    {
        sim_.start(QlmSimPath(), arguments << QStringLiteral("--tcp-connect")
                                           << QStringLiteral("127.0.0.1:%1").arg(port) << QStringLiteral("--baud")
                                           << QStringLiteral("0"));
        // A failed ASSERT returns from this helper only: the test that called it goes on to its
        // next line.
        ASSERT_TRUE(sim_.waitForStarted(10000));
    }

    QProcess stat_;
    // Grows over the life of a test; nothing but an explicit clear() empties it.
    QByteArray errors_;
};

TEST_F(ListenProgramTest, ADayAndAMonthFromAModemThatCalledInAreTheSerialLinesFilesByteForByte)
{
    struct Case {
        const char* option;
        const char* period;
    };
    for (const Case c : {Case{"--day", "2014-10-14"}, Case{"--month", "2014-10"}}) {
        // Drops the two dashes: "--day" becomes "day", so the files are day-serial.csv and
        // day-modem.csv and the two cases do not overwrite each other.
        const QString name = QString::fromLatin1(c.option).mid(2);
        const QString pty = StartSim();
        ASSERT_FALSE(pty.isEmpty());
        const QString serialCsv = Path(name + QStringLiteral("-serial.csv"));
        ASSERT_EQ(RunStat({QStringLiteral("read"), QStringLiteral("--port"), pty, QString::fromLatin1(c.option),
                           QString::fromLatin1(c.period), QStringLiteral("--no-history"), QStringLiteral("--csv"),
                           serialCsv}),
                  0);
        // The same process object is started again by CallIn, and QProcess does not start while it
        // is still running, so the end is waited for.
        sim_.terminate();
        ASSERT_TRUE(sim_.waitForFinished(10000));

        // Heartbeats every second, and one inside every answer.
        errors_.clear();
        const QString modemCsv = Path(name + QStringLiteral("-modem.csv"));
        const quint16 port = StartListening({QStringLiteral("read"), QStringLiteral("--port"),
                                             QStringLiteral("modem-id:METER7"), QString::fromLatin1(c.option),
                                             QString::fromLatin1(c.period), QStringLiteral("--no-history"),
                                             QStringLiteral("--csv"), modemCsv, QStringLiteral("--heartbeat-hex"),
                                             QStringLiteral("fe01fe")});
        ASSERT_NE(port, 0) << errors_.toStdString();
        // Both programs are given the same heartbeat bytes. If the reader took any of them for
        // part of an answer, the comparison with the serial line's file below would show it.
        CallIn(port, {QStringLiteral("--id"), QStringLiteral("METER7"), QStringLiteral("--heartbeat"),
                      QStringLiteral("1"), QStringLiteral("--heartbeat-hex"), QStringLiteral("fe01fe"),
                      QStringLiteral("--heartbeat-in-reply")});
        EXPECT_EQ(Finished(), 0) << errors_.toStdString();
        sim_.terminate();
        ASSERT_TRUE(sim_.waitForFinished(10000));

        const QByteArray serial = ReadAll(serialCsv);
        // Without this check two missing files would compare as equal.
        EXPECT_FALSE(serial.isEmpty()) << name.toStdString();
        EXPECT_EQ(ReadAll(modemCsv), serial) << name.toStdString();
        // The text stops at the colon because the test does not know which port the simulator
        // calls from.
        EXPECT_TRUE(QString::fromUtf8(errors_).contains(QStringLiteral("METER7 registered from 127.0.0.1:")))
            << errors_.toStdString();
    }
}

TEST_F(ListenProgramTest, PeersThatDoNotRegisterAsTheyShouldAreClosedAndSaidWithTheirAddressWhileTheModemIsWaitedFor)
{
    const QString csv = Path(QStringLiteral("day.csv"));
    const quint16 port =
        StartListening({QStringLiteral("read"), QStringLiteral("--port"), QStringLiteral("modem-id:METER7"),
                        QStringLiteral("--day"), QStringLiteral("2014-10-14"), QStringLiteral("--no-history"),
                        QStringLiteral("--csv"), csv, QStringLiteral("--register-timeout"), QStringLiteral("1s")});
    ASSERT_NE(port, 0) << errors_.toStdString();

    struct Case {
        const char* name;
        // Empty means the peer connects and stays silent, which is what runs into the one second
        // of --register-timeout.
        QByteArray sent;
        const char* said;
    };
    // One and the same listener meets all three in turn. The last sends 200 letters and a line
    // end, 202 bytes, against the 64 that the message names.
    const Case cases[] = {
        {"a registration that never comes", {}, "no registration within 1 s"},
        {"an unknown identifier", "INTRUDER\r\n", "unknown identifier \"INTRUDER\""},
        {"a registration over the limit", QByteArray(200, 'M') + "\r\n", "registration longer than 64 bytes"},
    };
    for (const Case& c : cases) {
        QTcpSocket peer;
        peer.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(peer.waitForConnected(10000)) << c.name;
        // The peer's local port is the remote port the program sees, so the message is matched to
        // this very connection. It is read while connected, since a closed socket may give 0.
        const QString where = QStringLiteral("127.0.0.1:%1").arg(peer.localPort());
        if (!c.sent.isEmpty())
            peer.write(c.sent);
        // No event loop runs here and the next wait is on the program, not on this socket, so the
        // bytes have to be pushed out now.
        peer.flush();
        const QString said = QStringLiteral("listen: refused %1: %2").arg(where, QString::fromUtf8(c.said));
        EXPECT_TRUE(ErrorsUntil(said).contains(said)) << c.name << ": " << errors_.toStdString();
        // Closed by the program: nothing more comes and the connection ends.
        if (peer.state() == QAbstractSocket::ConnectedState)
            EXPECT_TRUE(peer.waitForDisconnected(30000)) << c.name;
    }
    // Three refusals must not end the read: the same process still has to serve the modem that
    // calls next, and exit with 0.
    EXPECT_EQ(stat_.state(), QProcess::Running);
    CallIn(port, {QStringLiteral("--id"), QStringLiteral("METER7")});
    EXPECT_EQ(Finished(), 0) << errors_.toStdString();
    EXPECT_FALSE(ReadAll(csv).isEmpty());
}

TEST_F(ListenProgramTest, ConnectionsBeyondMaxPeersAreClosedAsTheyCome)
{
    const quint16 port =
        StartListening({QStringLiteral("read"), QStringLiteral("--port"), QStringLiteral("modem-id:METER7"),
                        QStringLiteral("--day"), QStringLiteral("2014-10-14"), QStringLiteral("--no-history"),
                        QStringLiteral("--csv"), Path(QStringLiteral("day.csv")), QStringLiteral("--max-peers"),
                        QStringLiteral("2")});
    ASSERT_NE(port, 0) << errors_.toStdString();
    // The sockets are kept to the end of the test because destroying one closes its connection and
    // would free a place. They are held by pointer since a QTcpSocket cannot be copied or moved.
    std::vector<std::unique_ptr<QTcpSocket>> peers;
    // Against --max-peers 2 the first two connections, which send nothing, take both places and
    // the third is one too many.
    for (int i = 0; i < 3; ++i) {
        peers.push_back(std::make_unique<QTcpSocket>());
        peers.back()->connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(peers.back()->waitForConnected(10000));
    }
    const QString where = QStringLiteral("127.0.0.1:%1").arg(peers.back()->localPort());
    const QString said = QStringLiteral("listen: refused %1: 2 connections at once already").arg(where);
    EXPECT_TRUE(ErrorsUntil(said).contains(said)) << errors_.toStdString();
    // The state is asked first because waitForDisconnected gives false for a socket that is
    // already unconnected.
    EXPECT_TRUE(peers.back()->state() == QAbstractSocket::UnconnectedState || peers.back()->waitForDisconnected(30000));
    // Two stay: the modem is the third and is turned away too, until one goes.
    EXPECT_EQ(peers[0]->state(), QAbstractSocket::ConnectedState);
    // abort() closes at once, without waiting for unsent data. Both places are given up before the
    // simulator starts.
    peers[0]->abort();
    peers[1]->abort();
    CallIn(port, {QStringLiteral("--id"), QStringLiteral("METER7")});
    EXPECT_EQ(Finished(), 0) << errors_.toStdString();
}

TEST_F(ListenProgramTest, AMeterWhoseSerialNumberIsNotTheNamedOneFailsAndNothingIsKeptOrWritten)
{
    const QString csv = Path(QStringLiteral("day.csv"));
    // --no-history is left out here, so that the check for a missing history file below means
    // something.
    const quint16 port = StartListening({QStringLiteral("read"), QStringLiteral("--port"),
                                         QStringLiteral("modem-id:METER7"), QStringLiteral("--day"),
                                         QStringLiteral("2014-10-14"), QStringLiteral("--csv"), csv,
                                         QStringLiteral("--serial"), QStringLiteral("99999")});
    ASSERT_NE(port, 0) << errors_.toStdString();
    CallIn(port, {QStringLiteral("--id"), QStringLiteral("METER7")});
    // A wrong serial number ends with 1, unlike a modem that never calls, which ends with 3.
    EXPECT_EQ(Finished(), 1) << errors_.toStdString();
    EXPECT_TRUE(QString::fromUtf8(errors_).contains(QStringLiteral("другой счётчик: серийный номер 12345, а не 99999")))
        << errors_.toStdString();
    EXPECT_FALSE(QFile::exists(csv));
    EXPECT_FALSE(QFile::exists(OwnHistory()));
    // No record was asked of it.
    EXPECT_FALSE(QString::fromUtf8(errors_).contains(QStringLiteral("record 1/25")));

    // The right one is read and kept.
    errors_.clear();
    sim_.terminate();
    ASSERT_TRUE(sim_.waitForFinished(10000));
    // errors_ was cleared first: StartListening searches all of it, so the first run's message
    // would give the old port again.
    const quint16 again = StartListening({QStringLiteral("read"), QStringLiteral("--port"),
                                          QStringLiteral("modem-id:METER7"), QStringLiteral("--day"),
                                          QStringLiteral("2014-10-14"), QStringLiteral("--csv"), csv,
                                          QStringLiteral("--serial"), QStringLiteral("12345")});
    ASSERT_NE(again, 0) << errors_.toStdString();
    CallIn(again, {QStringLiteral("--id"), QStringLiteral("METER7")});
    EXPECT_EQ(Finished(), 0) << errors_.toStdString();
    EXPECT_TRUE(QFile::exists(csv));
    EXPECT_TRUE(QFile::exists(OwnHistory()));
}

TEST_F(ListenProgramTest, AModemThatDoesNotCallWithinTheWaitFailsTheLine)
{
    const quint16 port = StartListening({QStringLiteral("read"), QStringLiteral("--port"),
                                         QStringLiteral("modem-id:METER7"), QStringLiteral("--day"),
                                         QStringLiteral("2014-10-14"), QStringLiteral("--no-history"),
                                         QStringLiteral("--csv"), Path(QStringLiteral("day.csv")),
                                         QStringLiteral("--wait-for"), QStringLiteral("1s")});
    ASSERT_NE(port, 0) << errors_.toStdString();
    // Nothing is started to call in, so the one second of --wait-for has to end the program.
    EXPECT_EQ(Finished(), 3) << errors_.toStdString();
    EXPECT_TRUE(QString::fromUtf8(errors_).contains(QStringLiteral("Модем METER7 не позвонил за 1 с")))
        << errors_.toStdString();
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("day.csv"))));
}

TEST_F(ListenProgramTest, ABatchReadsTwentyModemsAsTheyCallInSeveralAtOnce)
{
    constexpr int kModems = 20;
    QStringList arguments{QStringLiteral("batch"),       QStringLiteral("--day"),    QStringLiteral("2014-10-14"),
                          QStringLiteral("--addresses"), QStringLiteral("1"),        QStringLiteral("--out"),
                          Path(QStringLiteral("out")),   QStringLiteral("--no-history")};
    // Names M-1 to M-20, one --port each; the simulator gets the prefix "M-" and the same count
    // through --lines.
    for (int i = 1; i <= kModems; ++i)
        arguments << QStringLiteral("--port") << QStringLiteral("modem-id:M-%1").arg(i);
    const quint16 port = StartListening(arguments);
    ASSERT_NE(port, 0) << errors_.toStdString();
    CallIn(port, {QStringLiteral("--id"), QStringLiteral("M-"), QStringLiteral("--lines"),
                  QString::number(kModems), QStringLiteral("--heartbeat"), QStringLiteral("1")});
    EXPECT_EQ(Finished(), 0) << errors_.toStdString();

    const QStringList tables = QDir(Path(QStringLiteral("out"))).entryList({QStringLiteral("*_2014-10-14T00.csv")});
    EXPECT_EQ(tables.filter(QStringLiteral("summary")).size(), 1) << tables.join(QLatin1Char(' ')).toStdString();
    // The pattern matches the summary as well as the meters' tables, hence 20 + 1 = 21 files.
    EXPECT_EQ(tables.size(), kModems + 1) << tables.join(QLatin1Char(' ')).toStdString();
    const QString errors = QString::fromUtf8(errors_);
    // The space after the number keeps M-1 from being found in the line of M-11.
    for (int i = 1; i <= kModems; ++i)
        EXPECT_TRUE(errors.contains(QStringLiteral("M-%1 registered from").arg(i))) << i;
}
