// A batch over a modem stopped by a signal, and a second signal while it is
// ending (in the pause of its hang-up, before its files are written): the
// program still writes the table, the summary and the history's copy of
// what it read, and ends with the first signal's code.
#include "cli/batch_summary.h"
#include "own_port.h"
#include "history_fixture.h"
#include "meter_sim.h"
#include "program_fixture.h"
#include "requests_taken.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <csignal>
#include <memory>
#include <utility>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct TwoSignals {
    const char* name;
    int first;
    int second;
    int exitCode;
};

class SecondSignalTest : public ProgramFixture, public testing::WithParamInterface<TwoSignals> {
protected:
    // Sends `signal` once, when the meter (or its modem) takes a request
    // that `matches`, before it answers.
    static void SignalAt(MeterSim& sim, MeterSim::Matcher matches, QProcess& program, int signal)
    {
        const auto sent = std::make_shared<bool>(false); // the sim calls copies of its hooks
        sim.OnRequest(std::move(matches), [&program, signal, sent] {
            if (!std::exchange(*sent, true))
                ::kill(pid_t(program.processId()), signal);
        });
    }
};

TEST_P(SecondSignalTest, StillWritesWhatWasReadWithTheFirstSignalsCode)
{
    MeterSim modem(1);
    modem.SetModem(true);
    modem.SetDialDelay(0);
    modem.SetNumbers({1}, {QStringLiteral("101")});
    QFile book(Path(QStringLiteral("book.txt")));
    ASSERT_TRUE(book.open(QIODevice::WriteOnly));
    book.write("101\r\n");
    book.close();

    QProcess program;
    // The first while record 5 is positioned; the second when the call's
    // hang-up begins, which comes before the read's files are written.
    const QByteArray record5("\x80\xF5" "7012");
    SignalAt(modem, [record5](const QByteArray& request) { return request == record5; }, program, GetParam().first);
    SignalAt(modem, [](const QByteArray& request) { return request == "+++"; }, program, GetParam().second);

    QProcessEnvironment environment = WithPresent(QProcessEnvironment::systemEnvironment());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), Path(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("config")));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder_.path());
    program.start(QlmStatPath(), {"batch", "--port", OwnPortPath(modem.PortPath()), "--day", "2014-10-14", "--out", "out",
                                  "--phonebook", "book.txt"});
    ASSERT_TRUE(program.waitForStarted());
    {
        QEventLoop waiting; // the meter answers in this loop
        QObject::connect(&program, &QProcess::finished, &waiting, &QEventLoop::quit);
        QTimer::singleShot(180000, &waiting, &QEventLoop::quit); // a net only
        if (program.state() != QProcess::NotRunning)
            waiting.exec();
    }
    ASSERT_EQ(program.state(), QProcess::NotRunning);
    const QByteArray errors = program.readAllStandardError();
    ASSERT_EQ(program.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(program.exitCode(), GetParam().exitCode) << errors.toStdString();

    // The call was hung up, its command sent even though the pause was cut.
    const QList<QByteArray> requests = RequestsTaken(modem);
    ASSERT_GE(requests.size(), 2);
    EXPECT_EQ(requests.mid(requests.size() - 2), (QList<QByteArray>{"+++", "ATH\r"}));

    const QMap<QString, QStringList> summary = ParseSummary(ReadAll(Path("out/summary_2014-10-14T00.csv")));
    ASSERT_EQ(summary.keys(), QStringList{"101"}) << errors.toStdString();
    const QStringList line = summary.value("101");
    EXPECT_EQ(line.mid(SerialField, 2), (QStringList{"20001", "прервано"}));
    const int answered = line.value(AnsweredField).toInt();
    EXPECT_GE(answered, 4);
    EXPECT_EQ(line.value(FileField), QStringLiteral("20001_2014-10-14T00.csv"));
    EXPECT_TRUE(ReadAll(Path("out/20001_2014-10-14T00.csv")).contains("\r\n2014-10-14T00:59,2014-10-14T0"));

    HistoryLocation own;
    own.file = OwnHistory();
    const QList<KeptRead> reads = KeptReads(own);
    ASSERT_EQ(reads.size(), 1);
    EXPECT_EQ(reads[0].meter.serial, QStringLiteral("20001"));
    EXPECT_EQ(reads[0].ending, ReadEnding::Stopped);
    EXPECT_EQ(reads[0].records.size(), answered);
}

INSTANTIATE_TEST_SUITE_P(Signals, SecondSignalTest,
                         testing::Values(TwoSignals{"TermTwice", SIGTERM, SIGTERM, 143},
                                         TwoSignals{"CtrlCTwice", SIGINT, SIGINT, 130},
                                         TwoSignals{"TermThenCtrlC", SIGTERM, SIGINT, 143}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
