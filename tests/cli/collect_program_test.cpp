// qlm-stat collect as a process against the qlm-sim program: runs of one
// fleet fill the history hour by hour and ask a held hour again only as a
// range's base record; meters that answer another serial number, stay
// silent or may not be called now; a fleet file that cannot be used; a
// signal that ends the run.

#include "cli/usage_error.h"
#include "history_fixture.h"
#include "history_store.h"
#include "program_fixture.h"
#include "sim_program.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The archive's hour index of an hour of 2015 (no year: month, day, hour).
int IndexOf(int month, int day, int hour)
{
    return (month - 1) * 744 + (day - 1) * 24 + hour;
}

// The hour indexes the meter at `address` was positioned at, in the order
// of the log, a positioning asked again for a record that went unanswered
// once (the archive state's request, index 0, left out).
QList<int> Positioned(const QByteArray& log, int address)
{
    QList<int> indexes;
    const QByteArray head = QByteArray::number(0x80 + address - 1, 16) + " f5 ";
    for (const QByteArray& line : log.split('\n')) {
        if (!line.startsWith(head))
            continue;
        QByteArray digits;
        for (const QByteArray& byte : line.mid(head.size()).split(' '))
            digits.append(char(byte.toInt(nullptr, 16)));
        if (digits.toInt() != 0 && (indexes.isEmpty() || indexes.last() != digits.toInt()))
            indexes.append(digits.toInt());
    }
    return indexes;
}

QList<int> Span(int first, int last)
{
    QList<int> indexes;
    for (int index = first; index <= last; ++index)
        indexes.append(index);
    return indexes;
}

class CollectProgramTest : public ProgramFixture {
protected:
    void WriteFleet(const QByteArray& text) const
    {
        QFile file(Path(QStringLiteral("fleet.toml")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // qlm-sim again, its log anew.
    QString RestartSim(QStringList arguments)
    {
        if (sim_.state() != QProcess::NotRunning) {
            sim_.terminate();
            sim_.waitForFinished(5000);
        }
        QFile::remove(Path(QStringLiteral("sim.log")));
        return StartSim(arguments << QStringLiteral("--log") << Path(QStringLiteral("sim.log")));
    }

    QByteArray SimLog() const { return ReadAll(Path(QStringLiteral("sim.log"))); }
};

class CollectStoreTest : public CollectProgramTest, public testing::WithParamInterface<StoreKind> {
protected:
    void SetUp() override
    {
        CollectProgramTest::SetUp();
        if (GetParam() == StoreKind::PostgreSQL)
            QLM_REQUIRE_TEST_SERVER();
        history_ = std::make_unique<TestHistory>(GetParam());
    }
    void TearDown() override
    {
        history_.reset();
        CollectProgramTest::TearDown();
    }
    std::unique_ptr<TestHistory> history_;
};

} // namespace

TEST_P(CollectStoreTest, ThreeRunsKeepEveryHourOnceAndAskAHeldHourOnlyAsABase)
{
    // Two meters on a bus, one filed under the serial number it answers.
    WriteFleet(QStringLiteral("[[meter]]\nname = \"a\"\nserial = \"20001\"\nport = \"%1\"\naddress = 1\n"
                              "[[meter]]\nname = \"b\"\nport = \"%1\"\naddress = 2\n")
                   .arg(SimLink())
                   .toUtf8());
    const QStringList collect{"collect", "--fleet", "fleet.toml", "--database", history_->Argument(), "--since",
                              "2015-03-09", "--tries", "1"};
    // The present is 10 March 12:00: the hours from 9 March 00:00 to 10 March
    // 11:00, the first based on 8 March 23:00. Two hours go unanswered.
    const int base = IndexOf(3, 8, 23);
    const int last = IndexOf(3, 10, 11);
    const int gap = IndexOf(3, 9, 10);
    ASSERT_FALSE(RestartSim({"--address", "1-2", "--missing",
                             QStringLiteral("%1,%2").arg(gap).arg(gap + 1)}).isEmpty());
    QByteArray errors;
    EXPECT_EQ(RunStat(collect, &errors), 1) << errors.toStdString();
    for (const int address : {1, 2})
        EXPECT_EQ(Positioned(SimLog(), address), Span(base, last)) << address;

    // The next run asks the gap alone, on the hour before it.
    ASSERT_FALSE(RestartSim({"--address", "1-2"}).isEmpty());
    EXPECT_EQ(RunStat(collect, &errors), 0) << errors.toStdString();
    for (const int address : {1, 2})
        EXPECT_EQ(Positioned(SimLog(), address), Span(gap - 1, gap + 1)) << address;

    // And the third nothing at all.
    ASSERT_FALSE(RestartSim({"--address", "1-2"}).isEmpty());
    QProcess third;
    StartStat(third, collect);
    ASSERT_TRUE(third.waitForFinished(180000));
    EXPECT_EQ(third.exitCode(), 0) << third.readAllStandardError().toStdString();
    for (const int address : {1, 2})
        EXPECT_EQ(Positioned(SimLog(), address), QList<int>()) << address;
    const QString report = QString::fromUtf8(third.readAllStandardOutput());
    EXPECT_TRUE(report.contains(QStringLiteral("meter-hours held: 100.0 % (72 of 72)"))) << report.toStdString();

    // Every hour is answered once beside the base records the ranges began with.
    QMap<QString, QMap<int, int>> answers;
    for (const KeptRead& read : KeptReads(history_->Location())) {
        for (qsizetype k = 1; k < read.records.size(); ++k) {
            const KeptRecord& record = read.records[k];
            if (record.volumeAnswered && record.timeAnswered)
                ++answers[read.meter.serial][record.hourIndex];
        }
    }
    EXPECT_EQ(answers.keys(), (QStringList{"20001", "20002"}));
    for (const QString& serial : answers.keys()) {
        EXPECT_EQ(answers[serial].keys(), Span(base + 1, last)) << serial.toStdString();
        for (const int count : answers[serial])
            EXPECT_EQ(count, 1) << serial.toStdString();
    }
}

// Collectors sharing one PostgreSQL history, each meter on a line of its own.
class SharedFleetTest : public CollectProgramTest {
protected:
    void SetUp() override
    {
        CollectProgramTest::SetUp();
        QLM_REQUIRE_TEST_SERVER();
        history_ = std::make_unique<TestHistory>(StoreKind::PostgreSQL);
    }
    void TearDown() override
    {
        sims_.clear();
        history_.reset();
        CollectProgramTest::TearDown();
    }

    // Meter i (from 1) with the serial number 3000i, logging to sim-i.log.
    void StartMeters(int count, const QStringList& faults = {})
    {
        QByteArray fleet;
        for (int i = 1; i <= count; ++i) {
            sims_.push_back(std::make_unique<SimProgram>(QlmSimPath()));
            const QStringList ports = sims_.back()->Start(
                QStringList{"--baud", "0", "--serial", QString::number(30000 + i), "--log", LogOf(i)} + faults);
            ASSERT_EQ(ports.size(), 1);
            fleet += QStringLiteral("[[meter]]\nname = \"m%1\"\nserial = \"%2\"\nport = \"%3\"\n")
                         .arg(i)
                         .arg(30000 + i)
                         .arg(ports[0])
                         .toUtf8();
        }
        WriteFleet(fleet);
    }

    QString LogOf(int meter) const { return Path(QStringLiteral("sim-%1.log").arg(meter)); }

    QStringList Collect() const
    {
        return {"collect", "--fleet", "fleet.toml", "--database", history_->Argument(), "--since", "2015-03-10",
                "--lines", "2", "--lease", "4", "--tries", "1"};
    }

    // Every hour from 10 March 00:00 to 11:00 answered once for each of the
    // meters, beside the base records.
    void ExpectEveryHourOnce(int meters)
    {
        QMap<QString, QMap<int, int>> answers;
        for (const KeptRead& read : KeptReads(history_->Location())) {
            for (qsizetype k = 1; k < read.records.size(); ++k) {
                if (read.records[k].volumeAnswered && read.records[k].timeAnswered)
                    ++answers[read.meter.serial][read.records[k].hourIndex];
            }
        }
        ASSERT_EQ(answers.size(), meters);
        for (const QString& serial : answers.keys()) {
            EXPECT_EQ(answers[serial].keys(), Span(IndexOf(3, 10, 0), IndexOf(3, 10, 11))) << serial.toStdString();
            for (const int count : answers[serial])
                EXPECT_EQ(count, 1) << serial.toStdString();
        }
    }

    std::vector<std::unique_ptr<SimProgram>> sims_;
    std::unique_ptr<TestHistory> history_;
};

TEST_F(SharedFleetTest, TwoCollectorsNeverReadOneMeterAtOnceAndTogetherKeepEachHourOnce)
{
    StartMeters(4);
    QProcess first;
    QProcess second;
    StartStat(first, Collect());
    StartStat(second, Collect());
    ASSERT_TRUE(first.waitForFinished(180000));
    ASSERT_TRUE(second.waitForFinished(180000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    // Each meter was asked its hours once, by one of them: a second read of
    // it, at once or after, would have asked them again.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(Positioned(ReadAll(LogOf(i)), 1), Span(IndexOf(3, 9, 23), IndexOf(3, 10, 11))) << i;
    ExpectEveryHourOnce(4);
}

TEST_F(SharedFleetTest, ACollectorKilledUnderAReadLeavesItsMeterToTheNext)
{
    // The meter falls silent under the first collector's read.
    StartMeters(1, {"--silent-from", "20"});
    QProcess killed;
    StartStat(killed, Collect());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Positioned(ReadAll(LogOf(1)), 1).size() >= 8; }, 120000));
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(10000));

    // The meter answers again; the next collector takes it once the lease
    // has expired and asks what the killed one kept not: the range it was in.
    sims_.clear();
    QFile::remove(LogOf(1));
    StartMeters(1);
    QByteArray errors;
    EXPECT_EQ(RunStat(Collect(), &errors), 0) << errors.toStdString();
    EXPECT_EQ(Positioned(ReadAll(LogOf(1)), 1), Span(IndexOf(3, 9, 23), IndexOf(3, 10, 11)));
    ExpectEveryHourOnce(1);
}

INSTANTIATE_TEST_SUITE_P(Stores, CollectStoreTest, testing::Values(StoreKind::SQLite, StoreKind::PostgreSQL),
                         StoreKindName);

TEST_F(CollectProgramTest, AnotherMeterASilentOneAndOneOutsideItsWindowAreReportedAndNothingIsKeptAmiss)
{
    WriteFleet(QStringLiteral("[[meter]]\nname = \"swapped\"\nserial = \"99999\"\nport = \"%1\"\naddress = 1\n"
                              "[[meter]]\nname = \"silent\"\nport = \"%1\"\naddress = 3\n"
                              "[[meter]]\nname = \"night\"\nport = \"%1\"\naddress = 2\nwindow = \"01:00-02:00\"\n")
                   .arg(SimLink())
                   .toUtf8());
    ASSERT_FALSE(RestartSim({"--address", "1-2"}).isEmpty());
    QByteArray errors;
    EXPECT_EQ(RunStat({"collect", "--fleet", "fleet.toml", "--database", "h.sqlite", "--since", "2015-03-10",
                       "--tries", "2", "--retry-wait", "0", "--report", "run.csv", "--metrics", "run.prom"},
                      &errors),
              1)
        << errors.toStdString();
    // The swapped meter is asked no hour; the one outside its window nothing at all.
    EXPECT_EQ(Positioned(SimLog(), 1), QList<int>());
    EXPECT_EQ(Positioned(SimLog(), 2), QList<int>());

    const QStringList lines = QString::fromUtf8(ReadAll(Path("run.csv"))).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("swapped,99999,,0,0,12,wrong_serial,answered 20001,1,"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("silent,,,0,0,12,silent,"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral(",2,,,,,"))) << lines[2].toStdString(); // tried twice
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("night,,,0,0,12,outside_window,,0,"))) << lines[3].toStdString();

    const QString metrics = QString::fromUtf8(ReadAll(Path("run.prom")));
    for (const char* line : {"qlm_meter_last_outcome{meter=\"swapped\",serial=\"99999\",outcome=\"wrong_serial\"} 1",
                             "qlm_meter_missing_hours{meter=\"silent\",serial=\"\"} 168",
                             "qlm_collect_meters{outcome=\"outside_window\"} 1",
                             "qlm_collect_meters{outcome=\"complete\"} 0"})
        EXPECT_TRUE(metrics.contains(QString::fromUtf8(line))) << line << "\n" << metrics.toStdString();
    // A run that went through every meter succeeded, silent ones and all.
    EXPECT_TRUE(metrics.contains(QStringLiteral("\nqlm_collect_last_success_timestamp_seconds ")));

    HistoryStore store(ParseDatabaseOption(Path("h.sqlite")));
    EXPECT_TRUE(store.Meters().isEmpty());
}

TEST_F(CollectProgramTest, AMeterSilentSinceLongerThanAWeekIsMissingEveryHourFromItsNewest)
{
    WriteFleet(QStringLiteral("[[meter]]\nname = \"a\"\nserial = \"12345\"\nport = \"%1\"\n").arg(SimLink()).toUtf8());
    const QStringList collect{"collect", "--fleet", "fleet.toml", "--database", "h.sqlite", "--report", "run.csv",
                              "--tries", "1"};
    // Two weeks before the present, the hours of that morning.
    ASSERT_FALSE(RestartSim({}).isEmpty());
    QProcess before;
    QProcessEnvironment environment = WithPresent(QProcessEnvironment::systemEnvironment(), QDateTime(QDate(2015, 2, 24), QTime(3, 0)));
    before.setProcessEnvironment(environment);
    before.setWorkingDirectory(Path(QString()));
    before.start(QlmStatPath(), QStringList(collect) << "--since" << "2015-02-24");
    ASSERT_TRUE(before.waitForFinished(180000));
    ASSERT_EQ(before.exitCode(), 0) << before.readAllStandardError().toStdString();

    // Now it stays silent: every hour from 24 February 02:00 on is missing.
    ASSERT_FALSE(RestartSim({"--silent"}).isEmpty());
    QByteArray errors;
    EXPECT_EQ(RunStat(collect, &errors), 1) << errors.toStdString();
    const QStringList lines = QString::fromUtf8(ReadAll(Path("run.csv"))).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("a,12345,,1,0,%1,silent,").arg(14 * 24 + 9))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral(",2015-02-24T02:59,%1,").arg(14 * 24 + 9))) << lines[1].toStdString();
}

// --quiet leaves only errors on standard error: the report on standard
// output and what is kept are the same.
TEST_F(CollectProgramTest, QuietLeavesNoLineATryAndTheSameReport)
{
    WriteFleet(QStringLiteral("[[meter]]\nname = \"a\"\nserial = \"12345\"\nport = \"%1\"\n").arg(SimLink()).toUtf8());
    ASSERT_FALSE(RestartSim({}).isEmpty());
    auto run = [&](const QString& history, bool quiet) {
        QStringList collect{"collect", "--fleet", "fleet.toml", "--database", history, "--since", "2015-03-10"};
        if (quiet)
            collect << "--quiet";
        QProcess stat;
        StartStat(stat, collect);
        EXPECT_TRUE(stat.waitForFinished(180000));
        EXPECT_EQ(stat.exitCode(), 0);
        return std::pair{stat.readAllStandardOutput(), stat.readAllStandardError()};
    };
    const auto [said, progress] = run(QStringLiteral("told.sqlite"), false);
    EXPECT_TRUE(progress.contains("a: read, 13 records asked, try 1")) << progress.toStdString();
    const auto [quietSaid, quietProgress] = run(QStringLiteral("quiet.sqlite"), true);
    EXPECT_EQ(quietProgress, QByteArray());
    EXPECT_EQ(quietSaid, said);
    EXPECT_FALSE(said.isEmpty());
}

TEST_F(CollectProgramTest, MetersBehindAOneClientConverterAreReadOneConnectionAtATime)
{
    // Two meters on the converter's bus by one spelling of its line, a third
    // by another: the line's meters follow each other, the other line waits
    // for the endpoint's turn. A second connection would be closed at once,
    // and with one try that meter would be lost.
    sim_.start(QlmSimPath(), {"--tcp-listen", "0", "--max-clients", "1", "--baud", "0", "--address", "1-3", "--log",
                              Path(QStringLiteral("sim.log"))});
    while (sim_.waitForReadyRead(10000) && !sim_.canReadLine()) {
    }
    const QString line = QString::fromLocal8Bit(sim_.readLine()).trimmed();
    ASSERT_TRUE(line.startsWith(QStringLiteral("tcp://"))) << line.toStdString();
    const QString other = QStringLiteral("TCP://") + line.mid(6);
    WriteFleet(QStringLiteral("[[meter]]\nname = \"a\"\nserial = \"20001\"\nport = \"%1\"\naddress = 1\n"
                              "[[meter]]\nname = \"b\"\nserial = \"20002\"\nport = \"%1\"\naddress = 2\n"
                              "[[meter]]\nname = \"c\"\nserial = \"20003\"\nport = \"%2\"\naddress = 3\n")
                   .arg(line, other)
                   .toUtf8());
    QProcess run;
    StartStat(run, {"collect", "--fleet", "fleet.toml", "--database", "h.sqlite", "--since", "2015-03-10", "--tries",
                    "1", "--connect-timeout", "5s"});
    ASSERT_TRUE(run.waitForFinished(180000));
    const QByteArray errors = run.readAllStandardError();
    EXPECT_EQ(run.exitCode(), 0) << errors.toStdString();
    const QString report = QString::fromUtf8(run.readAllStandardOutput());
    EXPECT_TRUE(report.contains(QStringLiteral("meter-hours held: 100.0 % (36 of 36)"))) << report.toStdString();
    for (const int address : {1, 2, 3})
        EXPECT_EQ(Positioned(SimLog(), address), Span(IndexOf(3, 9, 23), IndexOf(3, 10, 11))) << address;
}

TEST_F(CollectProgramTest, ModemsThatCallInKeepTheirHoursAndTheNextRunAsksNothingNew)
{
    WriteFleet("[[meter]]\nname = \"east\"\nserial = \"30001\"\nport = \"modem-id:EAST\"\n"
               "[[meter]]\nname = \"west\"\nserial = \"30002\"\nport = \"modem-id:WEST\"\n");
    const QStringList collect{"collect", "--fleet", "fleet.toml", "--database", "h.sqlite", "--since", "2015-03-10",
                              "--tries", "1", "--listen", "127.0.0.1:0", "--wait-for", "2min"};
    for (const int run : {1, 2}) {
        QProcess stat;
        StartStat(stat, collect);
        stat.setReadChannel(QProcess::StandardError);
        QByteArray errors;
        const auto until = [&](const QRegularExpression& text) {
            QRegularExpressionMatch match;
            while (!(match = text.match(QString::fromUtf8(errors))).hasMatch() && stat.waitForReadyRead(30000))
                errors += stat.readAllStandardError();
            return match;
        };
        const QRegularExpressionMatch listening = until(QRegularExpression(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)")));
        ASSERT_TRUE(listening.hasMatch()) << errors.toStdString();
        std::vector<std::unique_ptr<QProcess>> calling;
        const auto callIn = [&](const QString& id, const QString& serial) {
            calling.push_back(std::make_unique<QProcess>());
            calling.back()->start(QlmSimPath(), {"--tcp-connect", "127.0.0.1:" + listening.captured(1), "--id", id, "--serial",
                                                 serial, "--heartbeat", "1", "--baud", "0", "--log",
                                                 Path(QStringLiteral("%1-%2.log").arg(id).arg(run))});
            return calling.back()->waitForStarted(10000);
        };
        // A modem the fleet does not name is turned away.
        if (run == 1) {
            ASSERT_TRUE(callIn(QStringLiteral("STRANGER"), QStringLiteral("30003")));
            EXPECT_TRUE(until(QRegularExpression(QStringLiteral("unknown identifier \"STRANGER\""))).hasMatch())
                << errors.toStdString();
        }
        // The fleet's modems call in, with heartbeats.
        ASSERT_TRUE(callIn(QStringLiteral("EAST"), QStringLiteral("30001")));
        ASSERT_TRUE(callIn(QStringLiteral("WEST"), QStringLiteral("30002")));
        ASSERT_TRUE(stat.waitForFinished(180000));
        errors += stat.readAllStandardError();
        EXPECT_EQ(stat.exitCode(), 0) << errors.toStdString();
        const QString report = QString::fromUtf8(stat.readAllStandardOutput());
        EXPECT_TRUE(report.contains(QStringLiteral("meter-hours held: 100.0 % (24 of 24)"))) << report.toStdString();
        for (const auto& modem : calling) {
            modem->terminate();
            modem->waitForFinished(5000);
        }
        // The first run asks every hour from the base; the second nothing.
        for (const char* id : {"EAST", "WEST"}) {
            const QByteArray log = ReadAll(Path(QStringLiteral("%1-%2.log").arg(QString::fromLatin1(id)).arg(run)));
            EXPECT_EQ(Positioned(log, 1), run == 1 ? Span(IndexOf(3, 9, 23), IndexOf(3, 10, 11)) : QList<int>()) << id;
        }
    }
}

TEST_F(CollectProgramTest, AFleetFileThatCannotBeUsedTouchesNoLine)
{
    WriteFleet(QStringLiteral("[[meter]]\nname = \"a\"\nport = \"%1\"\n\n[[meter]]\nname = \"b\"\nport = \"%1\"\naddress = 40\n")
                   .arg(SimLink())
                   .toUtf8());
    ASSERT_FALSE(RestartSim({}).isEmpty());
    QByteArray errors;
    EXPECT_EQ(RunStat({"collect", "--fleet", "fleet.toml", "--database", "h.sqlite"}, &errors), UsageExitCode);
    EXPECT_TRUE(errors.contains("fleet.toml:8: meter \"b\": address must be a whole number from 1 to 31")) << errors.toStdString();
    EXPECT_EQ(SimLog(), QByteArray());
    EXPECT_FALSE(QFile::exists(Path("h.sqlite")));
}

TEST_F(CollectProgramTest, SigtermEndsTheRunKeepingWhatWasReadAndTheNextRunGoesOnFromThere)
{
    WriteFleet(QStringLiteral("[[meter]]\nname = \"a\"\nport = \"%1\"\n").arg(SimLink()).toUtf8());
    // The meter falls silent under the read, which goes on asking.
    ASSERT_FALSE(RestartSim({"--silent-from", "30"}).isEmpty());
    const QStringList collect{"collect", "--fleet", "fleet.toml", "--database", "h.sqlite", "--since", "2015-03-09",
                              "--tries", "1", "--metrics", "run.prom"};
    QProcess run;
    StartStat(run, collect);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Positioned(SimLog(), 1).size() >= 12; }, 120000));
    // A second collector on the same SQLite history is refused at once, naming the first.
    QByteArray refused;
    EXPECT_EQ(RunStat(collect, &refused), UsageExitCode);
    EXPECT_TRUE(refused.contains(" " + QByteArray::number(run.processId()) + " ")) << refused.toStdString();
    run.terminate();
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 128 + SIGTERM);
    const QString report = QString::fromUtf8(run.readAllStandardOutput());
    EXPECT_TRUE(report.contains(QStringLiteral("stopped"))) << report.toStdString();
    EXPECT_FALSE(ReadAll(Path("run.prom")).contains("\nqlm_collect_last_success_timestamp_seconds "));
    const QList<int> first = Positioned(SimLog(), 1);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first.first(), IndexOf(3, 8, 23));

    // The next run goes on from the newest hour the first kept, to the last hour over.
    ASSERT_FALSE(RestartSim({}).isEmpty());
    QProcess next;
    StartStat(next, collect);
    ASSERT_TRUE(next.waitForFinished(180000));
    EXPECT_EQ(next.exitCode(), 0) << next.readAllStandardError().toStdString();
    EXPECT_TRUE(QString::fromUtf8(next.readAllStandardOutput()).contains(QStringLiteral("meter-hours held: 100.0 % (36 of 36)")));
    const QList<int> second = Positioned(SimLog(), 1);
    ASSERT_FALSE(second.isEmpty());
    EXPECT_GT(second.first(), first.first());
    EXPECT_LE(second.first(), first.last());
    EXPECT_EQ(second, Span(second.first(), IndexOf(3, 10, 11)));
    EXPECT_TRUE(ReadAll(Path("run.prom")).contains("\nqlm_collect_last_success_timestamp_seconds "));
}

TEST_F(CollectProgramTest, AListenerAndTheFleetsModemsThatCallInGoTogether)
{
    struct Case {
        QByteArray fleet;
        QStringList more;
        const char* said;
    };
    const Case cases[] = {
        {"[[meter]]\nname = \"east\"\nport = \"modem-id:EAST\"\n", {},
         "meter \"east\": port modem-id:EAST needs --listen [ADDRESS:]PORT"},
        {"[[meter]]\nname = \"a\"\nport = \"/nonexistent/tty\"\n", {"--listen", "127.0.0.1:0"},
         "--listen needs a meter whose port is modem-id:ID to wait for"},
    };
    for (const Case& c : cases) {
        WriteFleet(c.fleet);
        QByteArray errors;
        EXPECT_EQ(RunStat(QStringList{"collect", "--fleet", "fleet.toml", "--database", "h.sqlite"} + c.more, &errors),
                  UsageExitCode)
            << c.said;
        EXPECT_TRUE(errors.contains(c.said)) << errors.toStdString();
        EXPECT_FALSE(QFile::exists(Path("h.sqlite"))) << c.said;
    }
}
