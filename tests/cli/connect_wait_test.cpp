// A reply wait raised for a slow line is no pause after opening it: the
// first request goes out after the link's own short settling, and a signal
// ends a wait of the identification at once. Each test gives the program a
// minute's reply wait, and waits for the meter's requests, not for a time.
#include "meter_sim.h"
#include "own_port.h"
#include "program_fixture.h"

#include <QEventLoop>
#include <QTimer>

#include <csignal>
#include <memory>

namespace {

// Far below the minute a wrong pause would cost: only a net, never a measure.
constexpr int NetMs = 30000;

class ConnectWaitTest : public ProgramFixture {
protected:
    void StartRead(MeterSim& sim)
    {
        QProcessEnvironment environment = WithPresent(QProcessEnvironment::systemEnvironment());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), Path(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("config")));
        program_.setProcessEnvironment(environment);
        program_.setWorkingDirectory(folder_.path());
        program_.start(QlmStatPath(), {"read", "--port", OwnPortPath(sim.PortPath()), "--day", "2014-10-14", "--wait-ms", "60000",
                                       "--csv", "a.csv"});
        ASSERT_TRUE(program_.waitForStarted());
    }

    // Runs the meter's events until the program ends or the net; true when it ended.
    bool WaitForEnd()
    {
        QEventLoop waiting;
        QObject::connect(&program_, &QProcess::finished, &waiting, &QEventLoop::quit);
        QTimer::singleShot(NetMs, &waiting, &QEventLoop::quit);
        if (program_.state() != QProcess::NotRunning)
            waiting.exec();
        return program_.state() == QProcess::NotRunning;
    }

    void TearDown() override
    {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished(5000);
        }
        ProgramFixture::TearDown();
    }

    QProcess program_;
};

} // namespace

TEST_F(ConnectWaitTest, TheFirstRequestGoesOutWithoutWaitingTheReplyWait)
{
    MeterSim sim(1);
    auto asked = std::make_shared<bool>(false);
    QEventLoop waiting;
    sim.OnRequest(QByteArray("\x80\xFA" "N"), [asked, &waiting] {
        *asked = true;
        waiting.quit();
    });
    StartRead(sim);
    QTimer::singleShot(NetMs, &waiting, &QEventLoop::quit);
    waiting.exec();
    EXPECT_TRUE(*asked) << "no request within " << NetMs << " ms of starting";
    // The meter answers at once: the read runs to its end.
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(program_.exitCode(), 0) << program_.readAllStandardError().toStdString();
}

TEST_F(ConnectWaitTest, ASignalEndsTheIdentificationsWaitAtOnce)
{
    MeterSim sim(1);
    sim.SetSilent(true);
    // The signal comes while the serial number's first try waits its minute.
    sim.OnRequest(QByteArray("\x80\xFA" "N"), [this] { ::kill(pid_t(program_.processId()), SIGTERM); });
    StartRead(sim);
    ASSERT_TRUE(WaitForEnd()) << "still running " << NetMs << " ms after the signal";
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program_.exitCode(), 143);
    // No further try, and nothing said of a silent meter: the user stopped it.
    QList<QByteArray> meterRequests;
    for (const QByteArray& request : sim.Requests())
        if (!request.startsWith("+++") && !request.startsWith("AT")) // the hang-up that ends every read
            meterRequests.append(request);
    EXPECT_EQ(meterRequests, QList<QByteArray>{QByteArray("\x80\xFA" "N")});
    EXPECT_FALSE(program_.readAllStandardError().contains("QLM не соединился"));
}
