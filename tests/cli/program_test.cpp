#include "fixed_present.h"
#include "own_port.h"
#include "program_language.h"
#include "batch_run.h"
#include "cli/batch_summary.h"
#include "line_reader.h"
#include "meter_sim.h"
#include "no_printers.h"
#include "progress.h"
#include "qt_printers.h"
#include "requests_taken.h"
#include "test_programs.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <utility>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The qlm-stat and qlm-sim programs, in a folder of their own.
class ProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        KeepPrintersAway();
        ASSERT_TRUE(folder_.isValid());
    }

    void TearDown() override
    {
        if (sim_.state() != QProcess::NotRunning) {
            sim_.terminate();
            sim_.waitForFinished(5000);
        }
    }

    QString Path(const QString& name) const { return QDir(folder_.path()).filePath(name); }

    // Starts qlm-sim and gives its port: a link the simulator makes in a
    // folder of the test's own beside the test's folder, so the port's lock
    // file is the test's own (see OwnPort).
    QString StartSim(const QStringList& arguments)
    {
        const QString link = simLinks_.filePath(QStringLiteral("port"));
        sim_.start(QlmSimPath(), arguments + QStringList{QStringLiteral("--link"), link});
        while (sim_.waitForReadyRead(10000) && !sim_.canReadLine()) {
        }
        return QString::fromLocal8Bit(sim_.readLine()).trimmed().isEmpty() ? QString() : link;
    }

    // The program in the test's folder; its standard error is kept apart.
    void StartStat(QProcess& program, const QStringList& arguments) const
    {
        if (program.processEnvironment().isEmpty())
            program.setProcessEnvironment(InLanguage(WithPresent(QProcessEnvironment::systemEnvironment()), "C.UTF-8"));
        program.setWorkingDirectory(folder_.path());
        program.start(QlmStatPath(), arguments);
        ASSERT_TRUE(program.waitForStarted());
    }

    int RunStat(const QStringList& arguments, QByteArray* errors = nullptr) const
    {
        QProcess program;
        StartStat(program, arguments);
        EXPECT_TRUE(program.waitForFinished(180000));
        if (errors)
            *errors = program.readAllStandardError();
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }

    // The requests qlm-sim logged, one hex line each.
    QStringList LoggedRequests(const QString& log) const
    {
        return QString::fromLatin1(ReadAll(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Runs the event loop, where a simulated meter of the test's own
    // answers, until the program has ended.
    static bool Finishes(QProcess& program)
    {
        QEventLoop waiting;
        QObject::connect(&program, &QProcess::finished, &waiting, &QEventLoop::quit);
        QTimer::singleShot(180000, &waiting, &QEventLoop::quit); // a net only
        if (program.state() != QProcess::NotRunning)
            waiting.exec();
        return program.state() == QProcess::NotRunning;
    }

    // Sends `signal` to the program once, when the meter takes `request`
    // and before it answers: the read is certainly under way there.
    static void SignalAt(MeterSim& meter, const QByteArray& request, QProcess& program, int signal)
    {
        // Shared: the meter calls copies of its hooks.
        const auto sent = std::make_shared<bool>(false);
        meter.OnRequest(request, [&program, signal, sent] {
            if (!std::exchange(*sent, true))
                ::kill(pid_t(program.processId()), signal);
        });
    }

    // Waits until qlm-sim has logged a request that `matches`.
    bool SimLogs(const QString& log, const std::function<bool(const QString&)>& matches, QProcess& program) const
    {
        for (;;) {
            const QStringList requests = LoggedRequests(log);
            if (std::any_of(requests.cbegin(), requests.cend(), matches))
                return true;
            if (program.state() != QProcess::Running)
                return false;
            program.waitForFinished(20);
        }
    }

    QTemporaryDir folder_;
    QTemporaryDir simLinks_;
    QProcess sim_;
};

struct UsageCase {
    const char* name;
    QStringList arguments;
    const char* named;
};

class UsageTest : public ProgramTest, public testing::WithParamInterface<UsageCase> {};

TEST_P(UsageTest, EndsWithCode2AndOneLineNamingTheArgumentAndWritesNothing)
{
    QByteArray errors;
    EXPECT_EQ(RunStat(GetParam().arguments, &errors), 2);
    EXPECT_EQ(errors.count('\n'), 1) << errors.toStdString();
    EXPECT_TRUE(errors.contains(GetParam().named)) << errors.toStdString();
    EXPECT_EQ(FilesIn(folder_.path()), QStringList());
    EXPECT_FALSE(QDir(Path(QStringLiteral("out"))).exists());
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, UsageTest,
    testing::Values(
        UsageCase{"Month13", {"batch", "--port", "/dev/null", "--month", "2014-13", "--out", "out", "--addresses", "1"}, "2014-13"},
        UsageCase{"Address40", {"read", "--port", "/dev/null", "--day", "2014-10-14", "--address", "40", "--csv", "a.csv"}, "40"},
        UsageCase{"LinkOf16Digits", {"read", "--port", "/dev/null", "--day", "2014-10-14", "--link", "1234567890123456"}, "1234567890123456"},
        UsageCase{"NoOut", {"batch", "--port", "/dev/null", "--day", "2014-10-14", "--addresses", "1-5"}, "--out"},
        UsageCase{"UnknownOption", {"batch", "--port", "/dev/null", "--day", "2014-10-14", "--out", "out", "--addresses", "1", "--fast"}, "--fast"},
        // A period not yet in the archive would read a year before's hours under its dates.
        UsageCase{"FutureDay", {"read", "--port", "/dev/null", "--day", "2099-03-10", "--csv", "a.csv", "--xlsx", "a.xlsx"},
                  "qlm-stat: Период ещё не наступил: его начало, 00:59 10.03.2099, позже последнего часа в архиве QLM"},
        UsageCase{"FutureMonthBatch", {"batch", "--port", "/dev/null", "--month", "2099-03", "--out", "out", "--addresses", "1"},
                  "Период ещё не наступил: его начало, 00:59 01.03.2099"},
        // One older than the archive's year would read this year's hours under the old dates.
        UsageCase{"DayOlderThanTheArchive", {"read", "--port", "/dev/null", "--day", "2014-03-10", "--csv", "a.csv"},
                  "qlm-stat: Архив счётчика хранит только последний год: период должен начинаться не раньше 11.03.2014"},
        UsageCase{"MonthOlderThanTheArchiveBatch", {"batch", "--port", "/dev/null", "--month", "2014-03", "--out", "out", "--addresses", "1"},
                  "Архив счётчика хранит только последний год: период должен начинаться не раньше 11.03.2014"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramTest, HelpDescribesTheCommands)
{
    for (const QStringList& arguments : {QStringList{"--help"}, QStringList{"read", "--help"}, QStringList{"batch", "-h"}}) {
        QProcess program;
        StartStat(program, arguments);
        ASSERT_TRUE(program.waitForFinished());
        EXPECT_EQ(program.exitCode(), 0);
        const QByteArray help = program.readAllStandardOutput();
        for (const char* option :
             {"read", "batch", "--addresses", "--phonebook", "--resume", "--csv", "--pdf", "130", "--database", "--no-history"})
            EXPECT_TRUE(help.contains(option)) << option << " in " << arguments.join(' ').toStdString();
    }
}

TEST_F(ProgramTest, CtrlCEndsTheReadWithItsTotalsAndHangsUp)
{
    MeterSim meter(1);
    QProcess program;
    // Ctrl+C while record 5 is positioned.
    SignalAt(meter, QByteArray("\x80\xF5" "7012"), program, SIGINT);
    StartStat(program, {"read", "--port", OwnPortPath(meter.PortPath()), "--day", "2014-10-14", "--csv", "day.csv", "--pdf", "day.pdf"});
    ASSERT_TRUE(Finishes(program));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 130);
    // Through a pipe the progress is the meter's line as it ended, no record's.
    const QByteArray progress = program.readAllStandardError();
    EXPECT_TRUE(progress.startsWith("[1/1] 1: 12345 прервано, 5/25 records")) << progress.toStdString();
    EXPECT_FALSE(progress.contains(": record ")) << progress.toStdString();

    // The read ended after the record under way: a totals row spans it.
    const QList<QByteArray> lines = ReadAll(Path(QStringLiteral("day.csv"))).split('\n');
    ASSERT_GE(lines.size(), 6);
    const QByteArray totals = lines[lines.size() - 2];
    EXPECT_TRUE(totals.startsWith("2014-10-14T00:59,2014-10-14T0")) << totals.toStdString();
    EXPECT_LT(lines.size(), 20);
    EXPECT_TRUE(ReadAll(Path(QStringLiteral("day.pdf"))).startsWith("%PDF"));
    // Hung up as Disconnect does.
    const QList<QByteArray> requests = RequestsTaken(meter);
    ASSERT_GE(requests.size(), 2);
    EXPECT_EQ(requests.mid(requests.size() - 2), (QList<QByteArray>{"+++", "ATH\r"}));
}

TEST_F(ProgramTest, AMeterThatAnswersNoRecordGetsNoFileAndTheReasonOnStandardError)
{
    const QString port = StartSim({QStringLiteral("--silent")});
    ASSERT_FALSE(port.isEmpty());
    QByteArray errors;
    EXPECT_EQ(RunStat({"read", "--port", port, "--day", "2014-10-14", "--csv", "day.csv", "--pdf", "day.pdf", "--xlsx",
                       "day.xlsx"},
                      &errors),
              1);
    EXPECT_TRUE(errors.contains("QLM не ответил ни на одну запись")) << errors.toStdString();
    EXPECT_EQ(FilesIn(folder_.path()), QStringList());

    // Nothing on standard output either, where the CSV goes without --csv.
    QProcess program;
    StartStat(program, {"read", "--port", port, "--day", "2014-10-14"});
    ASSERT_TRUE(program.waitForFinished(180000));
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_EQ(program.readAllStandardOutput(), QByteArray());
}

// The tables of a batch for spreadsheets in Russian; its summary stays the
// file for programs, which --resume reads back.
TEST_F(ProgramTest, ABatchForRussianSpreadsheetsKeepsItsSummaryForResume)
{
    const QString out = Path(QStringLiteral("out"));
    MeterSim bus(1);
    bus.SetBus({1, 2});
    const auto run = [&](const QStringList& more) {
        LineReader window(nullptr, 1);
        const ReadCommand line = ParseReadCommand(QStringList{"batch", "--port", OwnPortPath(bus.PortPath()), "--day", "2014-10-14",
                                                              "--out", out, "--addresses", "1-2", "--no-history",
                                                              "--csv-dialect", "ru"} + more);
        std::FILE* sink = std::tmpfile();
        Progress progress(sink);
        const int code = RunBatch(line, window, progress);
        std::fclose(sink);
        return code;
    };
    ASSERT_EQ(run({}), 0);
    EXPECT_EQ(FilesIn(out), (QStringList{"20001_2014-10-14T00.csv", "20002_2014-10-14T00.csv", "summary_2014-10-14T00.csv"}));
    const QByteArray table = ReadAll(QDir(out).filePath("20001_2014-10-14T00.csv"));
    EXPECT_TRUE(table.startsWith("\xEF\xBB\xBF" "с;по;V м3;")) << table.left(40).toStdString();
    EXPECT_TRUE(table.contains("\r\n;14.10.2014 00:59;")) << table.toStdString();
    EXPECT_TRUE(table.contains("\r\n14.10.2014 00:59;15.10.2014 00:59;итого;")) << table.toStdString();
    const QMap<QString, QStringList> summary = ParseSummary(ReadAll(QDir(out).filePath("summary_2014-10-14T00.csv")));
    ASSERT_EQ(summary.size(), 2);
    EXPECT_EQ(summary.value("1").mid(1, 4), (QStringList{"20001", "ok", "25", "25"}));

    // Resumed, the batch finds both meters done and asks no archive record.
    bus.ClearRequests();
    ASSERT_EQ(run({"--resume"}), 0);
    for (const QByteArray& request : bus.Requests())
        EXPECT_FALSE(request.startsWith("\x81\xF5") || request.startsWith("\x82\xF5")) << request.toHex().toStdString();
    EXPECT_EQ(ReadAll(QDir(out).filePath("20001_2014-10-14T00.csv")), table);
}

// A batch over a bus of five addresses where nobody answers at address 5:
// in process for the reference, then the program killed after its second
// meter and run again with --resume.
TEST_F(ProgramTest, BatchOverABusWithASilentMeterKilledAndResumed)
{
    const QString reference = Path(QStringLiteral("reference"));
    {
        MeterSim bus(1);
        bus.SetBus({1, 2, 3, 4});
        LineReader window(nullptr, 1);
        ReadCommand line = ParseReadCommand({"batch", "--port", OwnPortPath(bus.PortPath()), "--day", "2014-10-14", "--out", reference,
                                             "--addresses", "1-5"});
        std::FILE* sink = std::tmpfile();
        Progress progress(sink);
        EXPECT_EQ(RunBatch(line, window, progress), 1);
        std::fclose(sink);
    }
    EXPECT_EQ(FilesIn(reference), (QStringList{"20001_2014-10-14T00.csv", "20002_2014-10-14T00.csv",
                                                "20003_2014-10-14T00.csv", "20004_2014-10-14T00.csv",
                                                "summary_2014-10-14T00.csv"}));
    const QMap<QString, QStringList> summary = ParseSummary(ReadAll(QDir(reference).filePath("summary_2014-10-14T00.csv")));
    ASSERT_EQ(summary.size(), 5);
    for (const QString address : {"1", "2", "3", "4"}) {
        EXPECT_EQ(summary.value(address).mid(1, 4), (QStringList{"2000" + address, "ok", "25", "25"}));
        EXPECT_FALSE(summary.value(address).value(5).isEmpty());
    }
    EXPECT_EQ(summary.value("5").mid(1, 4), (QStringList{"", "нет ответа", "0", "25"}));

    const QStringList batch{"batch", "--day", "2014-10-14", "--out", "out", "--addresses", "1-5"};
    {
        // Meter 3 holds back its answers, and the program is stopped at its
        // first request: meters 1 and 2 are in the summary then, and nothing
        // more can come. A reply wait of 2 s keeps the program on meter 3's
        // serial number (three tries: 6 s) until the meter has taken the
        // first, however busy the machine.
        MeterSim bus(1);
        bus.SetBus({1, 2, 3, 4});
        QProcess first;
        QEventLoop waiting;
        bool atMeter3 = false;
        bus.OnRequest([](const QByteArray& request) { return !request.isEmpty() && quint8(request[0]) == 0x82; },
                      [&] {
                          if (!std::exchange(atMeter3, true))
                              ::kill(pid_t(first.processId()), SIGSTOP);
                          bus.SetWithheld(true);
                          waiting.quit();
                      });
        QObject::connect(&first, &QProcess::finished, &waiting, &QEventLoop::quit);
        QTimer::singleShot(180000, &waiting, &QEventLoop::quit); // a net only
        StartStat(first, batch + QStringList{"--port", OwnPortPath(bus.PortPath()), "--wait-ms", "2000"});
        if (!atMeter3)
            waiting.exec();
        ASSERT_TRUE(atMeter3) << first.readAllStandardError().toStdString();
        const QString summaryFile = Path(QStringLiteral("out/summary_2014-10-14T00.csv"));
        EXPECT_EQ(ParseSummary(ReadAll(summaryFile)).keys(), (QStringList{"1", "2"}));
        first.kill();
        first.waitForFinished();
    }

    const QString log = Path(QStringLiteral("requests.log"));
    const QString port = StartSim({"--address", "1-4", "--log", log});
    ASSERT_FALSE(port.isEmpty());
    EXPECT_EQ(RunStat(batch + QStringList{"--port", port, "--resume"}), 1);
    // Only the rest was read: nothing went to addresses 1 and 2.
    const QStringList requests = LoggedRequests(log);
    EXPECT_FALSE(requests.isEmpty());
    for (const QString& request : requests)
        EXPECT_FALSE(request.startsWith("80 ") || request.startsWith("81 ")) << request.toStdString();
    // And the files are those of the run that was never interrupted.
    const QString out = Path(QStringLiteral("out"));
    ASSERT_EQ(FilesIn(out), FilesIn(reference));
    for (const QString& name : FilesIn(out))
        EXPECT_EQ(ReadAll(QDir(out).filePath(name)), ReadAll(QDir(reference).filePath(name))) << name.toStdString();
}

struct SignalCase {
    const char* name;
    int signal;
    int exitCode;
};

class SignalTest : public ProgramTest, public testing::WithParamInterface<SignalCase> {};

// A signal while meter 2 of three is read: that meter ends after its record
// under way with its table, the summary says so, the line is hung up.
TEST_P(SignalTest, EndsTheBatchAsCtrlCDoes)
{
    MeterSim bus(1);
    bus.SetBus({1, 2, 3});
    QProcess program;
    // The signal while meter 2's record 5 is positioned.
    SignalAt(bus, QByteArray("\x81\xF5" "7012"), program, GetParam().signal);
    StartStat(program, {"batch", "--port", OwnPortPath(bus.PortPath()), "--day", "2014-10-14", "--out", "out", "--addresses", "1-3"});
    ASSERT_TRUE(Finishes(program));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), GetParam().exitCode);

    const QMap<QString, QStringList> summary = ParseSummary(ReadAll(Path("out/summary_2014-10-14T00.csv")));
    ASSERT_EQ(summary.keys(), (QStringList{"1", "2", "3"}));
    // Meter 1 was done before (a busy machine may miss a deadline of it).
    EXPECT_EQ(summary.value("1").value(SerialField), QStringLiteral("20001"));
    EXPECT_TRUE(FinishedFileOf(summary.value("1")) == QStringLiteral("20001_2014-10-14T00.csv"))
        << summary.value("1").join(',').toStdString();
    const QStringList cut = summary.value("2");
    EXPECT_EQ(cut.mid(SerialField, 2), (QStringList{"20002", "прервано"}));
    EXPECT_GT(cut.value(AnsweredField).toInt(), 0);
    EXPECT_EQ(cut.value(AskedField), QStringLiteral("25"));
    EXPECT_EQ(cut.value(FileField), QStringLiteral("20002_2014-10-14T00.csv"));
    EXPECT_TRUE(ReadAll(Path("out/20002_2014-10-14T00.csv")).contains("\r\n2014-10-14T00:59,2014-10-14T0"));
    // Meter 3 was never asked: its line says so, and a resumed run reads it.
    EXPECT_EQ(summary.value("3").mid(SerialField, 4), (QStringList{"", "не опрошен", "0", "25"}));
    EXPECT_EQ(summary.value("3").value(NoteField), QStringLiteral("прервано до опроса"));
    EXPECT_EQ(FinishedFileOf(summary.value("3")), QString());
    const QList<QByteArray> requests = RequestsTaken(bus);
    ASSERT_GE(requests.size(), 2);
    EXPECT_EQ(requests.mid(requests.size() - 2), (QList<QByteArray>{"+++", "ATH\r"}));
    EXPECT_FALSE(QFile::exists(Path("out/.qlm-batch.lock")));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest,
                         testing::Values(SignalCase{"Term", SIGTERM, 143}, SignalCase{"Hup", SIGHUP, 129}),
                         [](const auto& info) { return std::string(info.param.name); });

class DialSignalTest : public ProgramTest, public testing::WithParamInterface<SignalCase> {};

// A modem that never connects: the signal ends the dial at once, hung up
// as Disconnect hangs up, and the next number is not dialled.
TEST_P(DialSignalTest, EndsTheDialAtOnce)
{
    const QString log = Path(QStringLiteral("requests.log"));
    const QString port = StartSim({"--modem", "--dial-delay", "never", "--log", log});
    ASSERT_FALSE(port.isEmpty());
    QFile book(Path(QStringLiteral("book.txt")));
    ASSERT_TRUE(book.open(QIODevice::WriteOnly));
    book.write("101\r\n102\r\n");
    book.close();
    QProcess program;
    StartStat(program, {"batch", "--port", port, "--day", "2014-10-14", "--out", "out", "--phonebook", "book.txt"});
    const QString dial101 = QString::fromLatin1(QByteArray("ATDT101\r").toHex(' '));
    ASSERT_TRUE(SimLogs(log, [&](const QString& request) { return request == dial101; }, program));
    ::kill(pid_t(program.processId()), GetParam().signal);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), GetParam().exitCode);

    const QMap<QString, QStringList> summary = ParseSummary(ReadAll(Path("out/summary_2014-10-14T00.csv")));
    ASSERT_EQ(summary.keys(), (QStringList{"101", "102"}));
    EXPECT_EQ(summary.value("101").mid(SerialField, 4), (QStringList{"", "прервано", "0", "25"}));
    EXPECT_EQ(summary.value("102").mid(SerialField, 4), (QStringList{"", "не опрошен", "0", "25"}));
    EXPECT_EQ(LoggedRequests(log), (QStringList{dial101, "2b 2b 2b", "41 54 48 0d"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, DialSignalTest,
                         testing::Values(SignalCase{"CtrlC", SIGINT, 130}, SignalCase{"Term", SIGTERM, 143}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramTest, AnOutFolderThatCannotTakeAFileStopsBeforeTheLine)
{
    const QString log = Path(QStringLiteral("requests.log"));
    const QString port = StartSim({"--log", log});
    ASSERT_FALSE(port.isEmpty());
    // Root writes anywhere: a size limit of 0 makes every byte fail.
    QProcess program;
    program.setChildProcessModifier([] {
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &none);
        std::signal(SIGXFSZ, SIG_IGN);
    });
    // The system's reason is in the run's own language, as the test's is.
    program.setProcessEnvironment(WithPresent(QProcessEnvironment::systemEnvironment()));
    program.setWorkingDirectory(folder_.path());
    program.start(QlmStatPath(),
                  {"batch", "--port", port, "--day", "2014-10-14", "--out", "out", "--addresses", "1"});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 2);
    const QByteArray errors = program.readAllStandardError();
    EXPECT_TRUE(errors.contains("--out out") && errors.contains(qt_error_string(EFBIG).toUtf8())) << errors.toStdString();
    EXPECT_TRUE(LoggedRequests(log).isEmpty());
    EXPECT_EQ(FilesIn(Path("out")), QStringList());
}

} // namespace

// A read needs no display: it runs on a core application, so a platform the
// environment names that does not exist (which a GUI application dies of)
// changes nothing; only a PDF is drawn, always on the offscreen platform.
TEST_F(ProgramTest, AReadNeedsNoDisplayAndAPdfIsDrawnOffscreen)
{
    struct Case {
        const char* what;
        const char* platform; // nullptr: unset
        bool pdf;
    };
    const Case cases[] = {
        {"no platform named", nullptr, false},
        {"a platform that does not exist", "no-such-platform", false},
        {"a PDF, the platform unset", nullptr, true},
        {"a PDF, a platform that does not exist", "no-such-platform", true},
    };
    const QString port = StartSim({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcessEnvironment environment = WithPresent(QProcessEnvironment::systemEnvironment());
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        if (c.platform)
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QLatin1String(c.platform));
        QFile::remove(Path(QStringLiteral("day.csv")));
        QFile::remove(Path(QStringLiteral("day.pdf")));
        QStringList arguments{"read", "--port", port, "--day", "2014-10-14", "--csv", "day.csv", "--no-history"};
        if (c.pdf)
            arguments << "--pdf" << "day.pdf";
        QProcess program;
        program.setProcessEnvironment(environment);
        StartStat(program, arguments);
        ASSERT_TRUE(program.waitForFinished(180000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_TRUE(ReadAll(Path(QStringLiteral("day.csv"))).contains("2014-10-14"));
        EXPECT_EQ(ReadAll(Path(QStringLiteral("day.pdf"))).startsWith("%PDF"), c.pdf);
    }
}
