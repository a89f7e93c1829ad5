// A batch on several lines at once: the qlm-stat program against one qlm-sim
// serving every line, a modem or a bus each.

#include "fixed_present.h"
#include "cli/batch_summary.h"
#include "sim_program.h"
#include "test_programs.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LinesBatchTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    QString Path(const QString& name) const { return QDir(folder_.path()).filePath(name); }

    // qlm-sim on `lines` lines with `arguments`, logging to sim.log.
    QStringList StartSim(int lines, QStringList arguments)
    {
        arguments << "--lines" << QString::number(lines) << "--baud" << "0" << "--log" << Path("sim.log");
        const QStringList ports = sim_.Start(arguments, lines);
        EXPECT_EQ(ports.size(), lines) << sim_.Errors().toStdString();
        return ports;
    }

    void StartStat(QProcess& program, const QStringList& ports, const QStringList& arguments) const
    {
        QStringList all{"batch"};
        for (const QString& port : ports)
            all << "--port" << port;
        all << arguments << "--day" << "2014-10-14" << "--out" << "out" << "--no-history";
        program.setProcessEnvironment(WithPresent(QProcessEnvironment::systemEnvironment()));
        program.setWorkingDirectory(folder_.path());
        program.start(QlmStatPath(), all);
        ASSERT_TRUE(program.waitForStarted());
    }

    int RunStat(const QStringList& ports, const QStringList& arguments, QByteArray* errors = nullptr) const
    {
        QProcess program;
        StartStat(program, ports, arguments);
        EXPECT_TRUE(program.waitForFinished(180000));
        if (errors)
            *errors = program.readAllStandardError();
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }

    // The summary's lines after its heading, each split into its fields.
    QList<QStringList> Summary() const
    {
        const QStringList lines = QString::fromUtf8(ReadAll(Path("out/summary_2014-10-14T00.csv")))
                                      .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QList<QStringList> fields;
        for (qsizetype i = 1; i < lines.size(); ++i)
            fields.append(SplitCsvLine(lines[i]));
        return fields;
    }

    // The simulator's log lines of `line` ("[0] 41 54 ...").
    QStringList LoggedOn(int line) const
    {
        const QString tag = QStringLiteral("[%1] ").arg(line);
        QStringList logged;
        for (const QString& entry : QString::fromLatin1(ReadAll(Path("sim.log"))).split(QLatin1Char('\n')))
            if (entry.startsWith(tag))
                logged.append(entry.mid(tag.size()));
        return logged;
    }

    // The numbers `line`'s modem dialled, from its "ATDT" requests.
    QStringList DialledOn(int line) const
    {
        QStringList numbers;
        for (const QString& entry : LoggedOn(line)) {
            const QByteArray bytes = QByteArray::fromHex(entry.toLatin1());
            if (bytes.startsWith("ATDT"))
                numbers.append(QString::fromLatin1(bytes.mid(4).trimmed()));
        }
        return numbers;
    }

    QTemporaryDir folder_;
    SimProgram sim_{QlmSimPath()};
};

} // namespace

// Two modems share a phone book of five numbers: each dials the next number
// nobody has taken, every number is read once, and the one summary holds
// them all, its progress tagged with the line each came from.
TEST_F(LinesBatchTest, ModemsShareThePhoneBookEachNumberDialledOnce)
{
    // The modem's own pause before CONNECT is not what is tested here.
    const QStringList ports = StartSim(2, {"--modem", "--numbers", "101,102,103,104,105", "--dial-delay", "0"});
    QFile book(Path("book.txt"));
    ASSERT_TRUE(book.open(QIODevice::WriteOnly));
    book.write("101\r\n102\r\n103\r\n104\r\n105\r\n");
    book.close();

    QByteArray errors;
    EXPECT_EQ(RunStat(ports, {"--phonebook", "book.txt"}, &errors), 0) << errors.toStdString();

    const QStringList first = DialledOn(0);
    const QStringList second = DialledOn(1);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_FALSE(second.isEmpty());
    QStringList all = first + second;
    all.sort();
    EXPECT_EQ(all, (QStringList{"101", "102", "103", "104", "105"}));
    // Each line starts with the first number nobody has taken.
    EXPECT_EQ(QSet<QString>({first.value(0), second.value(0)}), QSet<QString>({"101", "102"}));

    const QList<QStringList> summary = Summary();
    ASSERT_EQ(summary.size(), 5);
    QStringList targets;
    for (const QStringList& line : summary) {
        targets.append(line.value(TargetField));
        EXPECT_EQ(line.value(StatusField), QStringLiteral("ok")) << line.join(',').toStdString();
        EXPECT_TRUE(QFile::exists(Path("out/" + line.value(FileField)))) << line.join(',').toStdString();
    }
    targets.sort();
    EXPECT_EQ(targets, (QStringList{"101", "102", "103", "104", "105"}));
    // The serial number behind the i-th number is 20001 + 100 * i.
    for (const QStringList& line : summary)
        EXPECT_EQ(line.value(SerialField), QString::number(20001 + 100 * (line.value(TargetField).toInt() - 101)));
    const QString text = QString::fromUtf8(errors);
    for (const QString& number : first)
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\[line 1\\] \\[\\d/5\\] %1: ").arg(number))))
            << number.toStdString();
    for (const QString& number : second)
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\[line 2\\] \\[\\d/5\\] %1: ").arg(number))))
            << number.toStdString();
}

// Every port a bus of its own: the list is read on each, a meter known by
// its port and address; where an address names a file, the port's position
// is in its name.
TEST_F(LinesBatchTest, EveryPortIsABusOfItsOwnAndItsMetersCarryItsPosition)
{
    const QStringList ports = StartSim(2, {"--address", "1-2"});
    QByteArray errors;
    EXPECT_EQ(RunStat(ports, {"--addresses", "1-2"}, &errors), 0) << errors.toStdString();

    QSet<QString> targets;
    QSet<QString> files;
    for (const QStringList& line : Summary()) {
        targets.insert(line.value(TargetField));
        files.insert(line.value(FileField));
        EXPECT_EQ(line.value(StatusField), QStringLiteral("ok"));
    }
    EXPECT_EQ(targets, QSet<QString>({ports[0] + ":1", ports[0] + ":2", ports[1] + ":1", ports[1] + ":2"}));
    // Both buses hold meters 20001 and 20002: the second of each pair is named by port and address.
    EXPECT_EQ(files.size(), 4);
    EXPECT_TRUE(files.contains(QStringLiteral("20001_2014-10-14T00.csv")) ||
                files.contains(QStringLiteral("20001_p1_addr01_2014-10-14T00.csv")));
    EXPECT_TRUE(files.contains(QStringLiteral("20001_p2_addr01_2014-10-14T00.csv")) ||
                files.contains(QStringLiteral("20001_p1_addr01_2014-10-14T00.csv")));
    // Each bus was asked only for its own meters, on its own line.
    for (int line = 0; line < 2; ++line) {
        QSet<QString> serialRequests;
        for (const QString& entry : LoggedOn(line))
            if (entry.endsWith(QLatin1String("fa 4e")))
                serialRequests.insert(entry);
        EXPECT_EQ(serialRequests, QSet<QString>({"80 fa 4e", "81 fa 4e"})) << line;
    }
}

// Ctrl+C ends the read under way on every line (each after its record,
// with its totals), starts no other meter, and exits 130; --resume reads
// what is left.
TEST_F(LinesBatchTest, CtrlCEndsEveryLineAndResumeReadsTheRest)
{
    const QStringList ports = StartSim(2, {"--address", "1-3"});
    QProcess program;
    StartStat(program, ports, {"--addresses", "1-3"});
    // Both lines are in their first meter's records.
    const auto reading = [this](int line) {
        for (const QString& entry : LoggedOn(line))
            if (entry.startsWith(QLatin1String("80 f5 37")))
                return true;
        return false;
    };
    while (program.state() == QProcess::Running && !(reading(0) && reading(1)))
        program.waitForFinished(20);
    ASSERT_EQ(program.state(), QProcess::Running);
    ::kill(pid_t(program.processId()), SIGINT);
    ASSERT_TRUE(program.waitForFinished(180000));
    EXPECT_EQ(program.exitCode(), 130) << program.readAllStandardError().toStdString();

    // The first meter of each line is cut short; no other was asked, and
    // each has its line that says so.
    const QList<QStringList> interrupted = Summary();
    EXPECT_EQ(interrupted.size(), 6);
    for (const QStringList& line : interrupted) {
        const bool first = line.value(TargetField).endsWith(QLatin1String(":1"));
        EXPECT_EQ(line.value(StatusField), first ? QStringLiteral("прервано") : QStringLiteral("не опрошен"))
            << line.join(',').toStdString();
        if (!first)
            EXPECT_EQ(line.value(NoteField), QStringLiteral("прервано до опроса"));
    }

    QByteArray errors;
    EXPECT_EQ(RunStat(ports, {"--addresses", "1-3", "--resume"}, &errors), 0) << errors.toStdString();
    const QList<QStringList> resumed = Summary();
    EXPECT_EQ(resumed.size(), 6);
    for (const QStringList& line : resumed)
        EXPECT_EQ(line.value(StatusField), QStringLiteral("ok")) << line.join(',').toStdString();
}

// A port that is not there reaches none of its meters: each has its line,
// "не опрошен" with the port's message, and the batch exits 3; the other
// port's bus is read whole.
TEST_F(LinesBatchTest, APortThatIsNotThereLeavesEachOfItsMetersUnread)
{
    const QStringList ports = StartSim(1, {"--address", "1-2"});
    const QString missing = Path("no-such-port");
    QByteArray errors;
    EXPECT_EQ(RunStat({ports[0], missing}, {"--addresses", "1-2"}, &errors), 3) << errors.toStdString();

    QMap<QString, QStringList> lines;
    for (const QStringList& line : Summary())
        lines.insert(line.value(TargetField), line);
    QStringList expected{missing + ":1", missing + ":2", ports[0] + ":1", ports[0] + ":2"};
    expected.sort();
    ASSERT_EQ(lines.keys(), expected);
    for (const QString& address : {QStringLiteral(":1"), QStringLiteral(":2")}) {
        EXPECT_EQ(lines.value(ports[0] + address).value(StatusField), QStringLiteral("ok"));
        const QStringList unread = lines.value(missing + address);
        EXPECT_EQ(unread.mid(SerialField, 4), (QStringList{"", "не опрошен", "0", "25"}));
        // The note is the port's message as the program said it.
        EXPECT_FALSE(unread.value(NoteField).isEmpty());
        EXPECT_TRUE(errors.contains("qlm-stat: " + unread.value(NoteField).toUtf8() + "\n")) << errors.toStdString();
        EXPECT_EQ(unread.value(FileField), QString());
        // And on standard error, on its line's progress.
        EXPECT_TRUE(errors.contains(QStringLiteral("[line 2] [%1/4] %2%3: не опрошен: ")
                                        .arg(address == QLatin1String(":1") ? 3 : 4)
                                        .arg(missing, address)
                                        .toUtf8()))
            << errors.toStdString();
    }
}

// Modems sharing a phone book: a modem whose port is not there gives the
// number it took back, and the modem that works calls every number.
TEST_F(LinesBatchTest, ANumberAModemThatIsNotThereTookIsCalledByAnother)
{
    const QStringList ports = StartSim(2, {"--modem", "--numbers", "101,102,103", "--dial-delay", "0"});
    QFile book(Path("book.txt"));
    ASSERT_TRUE(book.open(QIODevice::WriteOnly));
    book.write("101\r\n102\r\n103\r\n");
    book.close();

    QByteArray errors;
    EXPECT_EQ(RunStat({Path("no-such-modem"), ports[0]}, {"--phonebook", "book.txt"}, &errors), 3)
        << errors.toStdString();
    QStringList dialled = DialledOn(0);
    dialled.sort();
    EXPECT_EQ(dialled, (QStringList{"101", "102", "103"}));
    const QList<QStringList> summary = Summary();
    ASSERT_EQ(summary.size(), 3);
    for (const QStringList& line : summary)
        EXPECT_EQ(line.value(StatusField), QStringLiteral("ok")) << line.join(',').toStdString();
}
