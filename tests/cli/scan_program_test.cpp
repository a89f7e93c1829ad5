// qlm-stat scan as a process against the qlm-sim program: the meters of a
// bus on standard output, a silent line, a missing port, and Ctrl+C.
#include "program_fixture.h"

#include <QFile>

#include <csignal>

namespace {

class ScanProgramTest : public ProgramFixture {
protected:
    void StartScan(QProcess& program, const QStringList& arguments) const
    {
        program.setProcessEnvironment(WithPresent(QProcessEnvironment::systemEnvironment()));
        program.setWorkingDirectory(folder_.path());
        program.start(QlmStatPath(), QStringList{"scan"} + arguments);
        ASSERT_TRUE(program.waitForStarted());
    }
};

TEST_F(ScanProgramTest, ListsEveryMeterOfTheBusALineEach)
{
    const QString port = StartSim({"--address", "1-2,7,31", "--diameter", "80"});
    ASSERT_FALSE(port.isEmpty());
    QProcess program;
    StartScan(program, {"--port", port});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    // --diameter is the first meter's; the others keep the simulator's 50.
    EXPECT_EQ(program.readAllStandardOutput(), QByteArray("1;20001;80\n2;20002;50\n7;20007;50\n31;20031;50\n"));
}

struct NoMeterCase {
    const char* name;
    bool silentSim; // else a port that does not exist
    int exitCode;
};

class ScanNoMeterTest : public ScanProgramTest, public testing::WithParamInterface<NoMeterCase> {};

TEST_P(ScanNoMeterTest, ListsNothingAndSaysWhy)
{
    QString port = QStringLiteral("/dev/no-such-port");
    if (GetParam().silentSim) {
        port = StartSim({"--silent"});
        ASSERT_FALSE(port.isEmpty());
    }
    QProcess program;
    StartScan(program, {"--port", port});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), GetParam().exitCode);
    EXPECT_EQ(program.readAllStandardOutput(), QByteArray());
    const QByteArray errors = program.readAllStandardError();
    EXPECT_TRUE(errors.startsWith("qlm-stat: ")) << errors.toStdString();
    EXPECT_EQ(errors.count('\n'), 1) << errors.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Lines, ScanNoMeterTest,
                         testing::Values(NoMeterCase{"Silent", true, 1}, NoMeterCase{"MissingPort", false, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScanProgramTest, CtrlCEndsTheScanListingTheMetersFoundSoFar)
{
    const QString log = Path(QStringLiteral("requests.log"));
    const QString port = StartSim({"--address", "1-2", "--log", log});
    ASSERT_FALSE(port.isEmpty());
    QProcess program;
    // Waits of 200 ms leave the signal seconds to arrive before the scan's end.
    StartScan(program, {"--port", port, "--wait-ms", "200"});
    // Address 10's serial number request: 0x89 0xFA "N".
    const QByteArray address10("89 fa 4e");
    for (;;) {
        QFile file(log);
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(address10))
            break;
        ASSERT_EQ(program.state(), QProcess::Running);
        program.waitForFinished(20);
    }
    ::kill(pid_t(program.processId()), SIGINT);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 130);
    const QList<QByteArray> lines = program.readAllStandardOutput().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("1;20001;")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("2;20002;")) << lines[1].toStdString();
}

} // namespace
