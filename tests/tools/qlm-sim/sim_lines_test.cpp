// qlm-sim serving several lines from one process: each line its own modem or
// bus with state of its own, its requests tagged in the shared log, its
// faults drawn from a stream of its own.
#include "archive_model.h"
#include "bcomport.h"
#include "sim_program.h"
#include "test_programs.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const QByteArray kOk("OK\r\n");
const QByteArray kConnect("CONNECT 9600\r\n");

// The serial number request to the meter at `address` and its answer.
QByteArray SerialRequest(int address)
{
    return QByteArray(1, char(address + 127)) + "\xfa" "N";
}

QByteArray SerialAnswer(int address, int serialNumber)
{
    return QByteArray(1, char(address)) + (QByteArray::number(serialNumber) + ".0").rightJustified(8, ' ') + "\r\n";
}

std::vector<std::unique_ptr<TBComPort>> OpenPorts(const QStringList& paths)
{
    std::vector<std::unique_ptr<TBComPort>> ports;
    for (const QString& path : paths) {
        ports.push_back(std::make_unique<TBComPort>());
        ports.back()->SetPort(path);
        EXPECT_TRUE(ports.back()->Open()) << path.toStdString();
    }
    return ports;
}

void Write(TBComPort& port, const QByteArray& bytes)
{
    port.Write(bytes.constData(), int(bytes.size()));
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Three modems: each dials its own number while the others' dials are under
// way, reaches the meter behind it, and keeps its call when another line
// hangs up; the shared log tells whose request was whose.
TEST(SimLines, EachLineIsAModemWithACallOfItsOwn)
{
    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("requests.log"));
    SimProgram sim(QlmSimPath());
    const QStringList paths = sim.Start({"--lines", "3", "--modem", "--numbers", "101,102,103", "--dial-delay", "100",
                                         "--baud", "0", "--log", log},
                                        3);
    ASSERT_EQ(paths.size(), 3) << sim.Errors().toStdString();
    EXPECT_EQ(QSet<QString>(paths.cbegin(), paths.cend()).size(), 3);
    auto ports = OpenPorts(paths);

    // The bus behind the i-th number is seeded 100 * i + address.
    const struct {
        QByteArray dial;
        int serialNumber;
    } calls[] = {{"ATDT101\r", 20001}, {"ATDT102\r", 20101}, {"ATDT103\r", 20201}};
    for (int line = 0; line < 3; ++line)
        Write(*ports[line], calls[line].dial);
    for (int line = 0; line < 3; ++line)
        EXPECT_EQ(ReceiveEndingWith(*ports[line], kConnect), kConnect) << "line " << line;
    for (int line = 0; line < 3; ++line)
        Write(*ports[line], SerialRequest(1));
    for (int line = 0; line < 3; ++line) {
        const QByteArray answer = SerialAnswer(1, calls[line].serialNumber);
        EXPECT_EQ(ReceiveEndingWith(*ports[line], answer), answer) << "line " << line;
    }

    // Line 1 hangs up; lines 0 and 2 are still through to their meters.
    Write(*ports[1], "+++");
    EXPECT_EQ(ReceiveEndingWith(*ports[1], kOk), kOk);
    Write(*ports[1], "ATH\r");
    EXPECT_EQ(ReceiveEndingWith(*ports[1], kOk), kOk);
    for (const int line : {0, 2}) {
        Write(*ports[line], SerialRequest(1));
        const QByteArray answer = SerialAnswer(1, calls[line].serialNumber);
        EXPECT_EQ(ReceiveEndingWith(*ports[line], answer), answer) << "line " << line;
    }
    // Any line dials any number: line 1 reaches the meter line 2 is talking to.
    Write(*ports[1], "ATDT103\r");
    EXPECT_EQ(ReceiveEndingWith(*ports[1], kConnect), kConnect);
    Write(*ports[1], SerialRequest(1));
    EXPECT_EQ(ReceiveEndingWith(*ports[1], SerialAnswer(1, 20201)), SerialAnswer(1, 20201));

    for (auto& port : ports)
        port->Close();
    EXPECT_TRUE(sim.Stop()) << sim.Errors().toStdString();
    const QList<QByteArray> logged = ReadAll(log).split('\n');
    for (int line = 0; line < 3; ++line) {
        const QByteArray tag = '[' + QByteArray::number(line) + "] ";
        EXPECT_TRUE(logged.contains(tag + calls[line].dial.toHex(' '))) << "line " << line;
    }
    EXPECT_TRUE(logged.contains("[1] " + QByteArray("ATH\r").toHex(' ')));
    EXPECT_FALSE(logged.contains("[0] " + QByteArray("ATH\r").toHex(' ')));
    EXPECT_FALSE(logged.contains("[2] " + QByteArray("ATH\r").toHex(' ')));
}

// Two buses of three meters: every meter answers on both lines, and the
// record an archive request selects on one line is not the other line's.
TEST(SimLines, EachLineIsABusWithRecordsSelectedOnItsOwn)
{
    SimProgram sim(QlmSimPath());
    const QStringList paths = sim.Start({"--lines", "2", "--address", "1-3", "--baud", "0", "--reply-delay", "0"}, 2);
    ASSERT_EQ(paths.size(), 2) << sim.Errors().toStdString();
    auto ports = OpenPorts(paths);

    for (int line = 0; line < 2; ++line) {
        for (const int address : {1, 3}) {
            Write(*ports[line], SerialRequest(address));
            const QByteArray answer = SerialAnswer(address, 20000 + address);
            EXPECT_EQ(ReceiveEndingWith(*ports[line], answer), answer) << "line " << line << ", address " << address;
        }
    }

    // The meter at address 2 is seeded 2 on both lines; each line selects
    // its own hour, then asks for the forward volume of the selected record.
    const ArchiveModel model(2);
    const int hours[] = {7008, 7100};
    ASSERT_NE(model.VolumeField(hours[0], true), model.VolumeField(hours[1], true));
    for (int line = 0; line < 2; ++line) {
        Write(*ports[line], "\x81\xf5" + QByteArray::number(hours[line]));
        EXPECT_EQ(ReceiveEndingWith(*ports[line], "\r\n"), QByteArray("\x02     0.0\r\n")) << "line " << line;
    }
    for (int line = 0; line < 2; ++line) {
        Write(*ports[line], "\x81\xfa" "Q");
        const QByteArray answer = '\x02' + model.VolumeField(hours[line], true) + "\r\n";
        EXPECT_EQ(ReceiveEndingWith(*ports[line], "\r\n"), answer) << "line " << line;
    }
    for (auto& port : ports)
        port->Close();
    EXPECT_TRUE(sim.Stop()) << sim.Errors().toStdString();
}

// With a line that loses answers at random, line i loses the answers a lone
// qlm-sim started with --fault-seed 7 + i loses, so a run can be repeated
// line by line.
TEST(SimLines, EachLineDrawsItsFaultsFromTheFaultSeedPlusItsIndex)
{
    QTemporaryDir folder;
    // Twelve serial number requests, then a command the meter never answers:
    // once it is logged, so is every lost answer before it.
    const QByteArray requests = SerialRequest(1).repeated(12) + "AT\r";
    const QByteArray last = QByteArray("AT\r").toHex(' ');
    const QStringList faultArguments = {"--drop", "0.5", "--baud", "0", "--reply-delay", "0"};

    // Each line's log, untagged, as the lines and the lone runs wrote it.
    const auto run = [&](const QString& name, const QStringList& arguments, int lines) {
        const QString log = folder.filePath(name);
        SimProgram sim(QlmSimPath());
        const QStringList paths = sim.Start(arguments + faultArguments + QStringList{"--log", log}, lines);
        EXPECT_EQ(paths.size(), lines) << sim.Errors().toStdString();
        auto ports = OpenPorts(paths);
        for (auto& port : ports)
            Write(*port, requests);
        QList<QByteArray> logs(lines);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const QList<QByteArray> logged = ReadAll(log).split('\n');
            for (int line = 0; line < lines; ++line) {
                const QByteArray tag = lines > 1 ? '[' + QByteArray::number(line) + "] " : QByteArray();
                logs[line].clear();
                for (const QByteArray& entry : logged) {
                    if (!entry.isEmpty() && entry.startsWith(tag))
                        logs[line] += entry.mid(tag.size()) + '\n';
                }
            }
            return std::all_of(logs.cbegin(), logs.cend(), [&](const QByteArray& l) { return l.endsWith(last + '\n'); });
        }, 10000)) << name.toStdString();
        for (auto& port : ports)
            port->Close();
        EXPECT_TRUE(sim.Stop()) << sim.Errors().toStdString();
        return logs;
    };

    const QList<QByteArray> lines = run(QStringLiteral("lines.log"), {"--lines", "2", "--fault-seed", "7"}, 2);
    const QList<QByteArray> lone7 = run(QStringLiteral("lone7.log"), {"--fault-seed", "7"}, 1);
    const QList<QByteArray> lone8 = run(QStringLiteral("lone8.log"), {"--fault-seed", "8"}, 1);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains("# dropped"));
    EXPECT_NE(lines[0], lines[1]);
    EXPECT_EQ(lines[0], lone7.value(0));
    EXPECT_EQ(lines[1], lone8.value(0));
}

// A link for each line, or none: a count that fits no line is refused before
// any link is made.
TEST(SimLines, TakesOneLinkForEachLine)
{
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("first"));
    const QString second = folder.filePath(QStringLiteral("second"));
    {
        SimProgram sim(QlmSimPath());
        const QStringList paths = sim.Start({"--lines", "2", "--link", first, "--link", second}, 2);
        ASSERT_EQ(paths.size(), 2) << sim.Errors().toStdString();
        EXPECT_EQ(QFileInfo(first).symLinkTarget(), paths[0]);
        EXPECT_EQ(QFileInfo(second).symLinkTarget(), paths[1]);
        EXPECT_TRUE(sim.Stop());
        EXPECT_FALSE(QFileInfo(first).isSymLink());
        EXPECT_FALSE(QFileInfo(second).isSymLink());
    }
    QProcess sim;
    sim.start(QlmSimPath(), {"--lines", "3", "--link", first, "--link", second});
    ASSERT_TRUE(sim.waitForFinished(10000));
    EXPECT_EQ(sim.exitCode(), 2);
    EXPECT_TRUE(sim.readAllStandardError().contains("--link"));
    EXPECT_TRUE(sim.readAllStandardOutput().isEmpty());
    EXPECT_FALSE(QFileInfo(first).exists());
}

// The flow rate given on the command line is the one the meter reports, on
// a bus too: making the bus must not put the default back.
TEST(SimLines, TheFlowRateGivenIsTheMetersOnABusToo)
{
    SimProgram sim(QlmSimPath());
    const QStringList paths = sim.Start({QStringLiteral("--address"), QStringLiteral("1-3"),
                                         QStringLiteral("--flow-rate"), QStringLiteral("7.5")});
    ASSERT_EQ(paths.size(), 1) << sim.Errors().toStdString();
    const std::vector<std::unique_ptr<TBComPort>> ports = OpenPorts(paths);
    Write(*ports[0], QByteArray(1, char(1 + 127)) + "\xfa" "4");
    EXPECT_EQ(ReceiveEndingWith(*ports[0], "\r\n"), QByteArray("\x01" "   7.500\r\n"));
}

// --bus-seed gives the meters of line i seeds of their own (n + 100 * i +
// address), so many buses share no serial number and no archive; with
// --silent-first each meter on a bus leaves its own first requests
// unanswered, whatever its neighbours were asked, and answers after them;
// --silent-first-at keeps the fault to the meters it names.
TEST(SimLines, BusSeedsPerLineAndEachMeterSilentForItsFirstRequests)
{
    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("requests.log"));
    SimProgram sim(QlmSimPath());
    const QStringList paths = sim.Start({"--lines", "2", "--address", "1-3", "--bus-seed", "500", "--silent-first", "2",
                                         "--silent-first-at", "1-2", "--baud", "0", "--reply-delay", "0", "--log", log},
                                        2);
    ASSERT_EQ(paths.size(), 2) << sim.Errors().toStdString();
    auto ports = OpenPorts(paths);

    // Interleaved: 3 answers at once; 1, 2 and 1 again go unanswered, then
    // 1 answers, 2 is left once more, then 2 answers.
    const QByteArray requests = SerialRequest(3) + SerialRequest(1) + SerialRequest(2) + SerialRequest(1)
                                + SerialRequest(1) + SerialRequest(2) + SerialRequest(2);
    for (int line = 0; line < 2; ++line) {
        Write(*ports[line], requests);
        const int seed = 500 + 100 * line;
        const QByteArray answers = SerialAnswer(3, 20000 + seed + 3) + SerialAnswer(1, 20000 + seed + 1)
                                   + SerialAnswer(2, 20000 + seed + 2);
        EXPECT_EQ(ReceiveEndingWith(*ports[line], answers), answers) << "line " << line;
    }

    // Each meter's archive is its seed's: the forward volume of an hour at
    // address 2 on line 1 is that of a model seeded 602.
    const ArchiveModel model(602);
    Write(*ports[1], "\x81\xf5" "7008");
    EXPECT_EQ(ReceiveEndingWith(*ports[1], "\r\n"), QByteArray("\x02     0.0\r\n"));
    Write(*ports[1], "\x81\xfa" "Q");
    const QByteArray volume = '\x02' + model.VolumeField(7008, true) + "\r\n";
    EXPECT_EQ(ReceiveEndingWith(*ports[1], volume), volume);

    // Every request left unanswered is in the log, marked, four a line.
    for (int line = 0; line < 2; ++line) {
        const QByteArray tag = '[' + QByteArray::number(line) + "] # silent to ";
        EXPECT_EQ(ReadAll(log).count(tag), 4) << "line " << line;
    }
    for (auto& port : ports)
        port->Close();
    EXPECT_TRUE(sim.Stop()) << sim.Errors().toStdString();
}
