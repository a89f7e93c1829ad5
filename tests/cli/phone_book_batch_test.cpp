#include "batch_run.h"
#include "own_port.h"
#include "cli/batch_summary.h"
#include "form_fixture.h"
#include "line_reader.h"
#include "meter_sim.h"
#include "no_printers.h"
#include "progress.h"
#include "requests_taken.h"

#include <QDir>
#include <QFile>

namespace {

// Three numbers of a phone book called one after another through the
// simulated modem; nobody answers the second.
class PhoneBookBatchTest : public FormFixture {
protected:
    void SetUp() override
    {
        KeepPrintersAway();
        FormFixture::SetUp();
    }
};

TEST_F(PhoneBookBatchTest, CallsEveryNumberAndHangsUpBetweenCalls)
{
    MeterSim modem(1);
    modem.SetModem(true);
    modem.SetDialDelay(0);
    modem.SetNumbers({1}, {QStringLiteral("101"), QStringLiteral("102")});
    // Not numbers: the empty entry and the link modes.
    WriteFile(QStringLiteral("book.txt"), "101\r\n\r\n\xD0\xBD\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xBE\xD0\xB4\xD0\xB5\xD0\xBC\xD0\xB0\r\n103\r\n102\r\n");

    LineReader window(nullptr, 1);
    // The read of today ends at the present: three hourly records a call.
    window.Now = [] { return QDateTime(QDate(2014, 10, 14), QTime(3, 30)); };
    const QString out = QDir(Folder()).filePath(QStringLiteral("out"));
    const ReadCommand line = ParseReadCommand({"batch", "--port", OwnPortPath(modem.PortPath()), "--day", "2014-10-14", "--out", out,
                                               "--phonebook", QDir(Folder()).filePath(QStringLiteral("book.txt"))});
    std::FILE* sink = std::tmpfile();
    Progress progress(sink);
    EXPECT_EQ(RunBatch(line, window, progress), 1);
    std::fclose(sink);

    // The meters behind 101 and 102 are different meters.
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name),
              (QStringList{"20001_2014-10-14T00.csv", "20101_2014-10-14T00.csv", "summary_2014-10-14T00.csv"}));
    QFile file(QDir(out).filePath(QStringLiteral("summary_2014-10-14T00.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 5); // the heading, three numbers in the book's order, the end
    EXPECT_EQ(lines[1], QByteArray("101,20001,ok,3,3,") + lines[1].split(',').mid(5).join(','));
    EXPECT_TRUE(lines[2].startsWith("103,,\xD0\xBC\xD0\xBE\xD0\xB4\xD0\xB5\xD0\xBC \xD0\xBD\xD0\xB5 "
                                    "\xD1\x81\xD0\xBE\xD0\xB5\xD0\xB4\xD0\xB8\xD0\xBD\xD0\xB8\xD0\xBB\xD1\x81\xD1\x8F,0,"))
        << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith("102,20101,ok,3,3,")) << lines[3].toStdString();

    // Each call is dialled, and hung up before the next one is dialled.
    QList<QByteArray> modemCommands;
    for (const QByteArray& request : RequestsTaken(modem)) {
        if (request.startsWith("AT") || request == "+++")
            modemCommands.append(request);
    }
    const QList<QByteArray> call{"+++", "ATH\r"};
    EXPECT_EQ(modemCommands, (QList<QByteArray>{"ATDT101\r"} + call + QList<QByteArray>{"ATDT103\r"} + call
                              + QList<QByteArray>{"ATDT102\r"} + call));
}

// The summary shows an entry's note next to the number it dialled; an entry
// that cannot be dialled is not called, and its line says why.
TEST_F(PhoneBookBatchTest, ANoteStandsNextToTheNumberAndAnEntryThatCannotBeDialledIsNotCalled)
{
    MeterSim modem(1);
    modem.SetModem(true);
    modem.SetDialDelay(0);
    modem.SetNumbers({1}, {QStringLiteral("101"), QStringLiteral("102")});
    WriteFile(QStringLiteral("book.txt"), "1-01 \xD0\x9D\xD0\xB0\xD1\x81\xD0\xBE\xD1\x81\xD0\xBD\xD0\xB0\xD1\x8F\r\n" // "Насосная"
                                          "101\xC4\x8D" "ATZ\r\n"                                       // "101čATZ"
                                          "102;\xD1\x81\xD0\xBA\xD0\xBB\xD0\xB0\xD0\xB4\r\n");      // "склад"

    LineReader window(nullptr, 1);
    window.Now = [] { return QDateTime(QDate(2014, 10, 14), QTime(2, 30)); }; // two records a call
    const QString out = QDir(Folder()).filePath(QStringLiteral("out"));
    const ReadCommand line = ParseReadCommand({"batch", "--port", OwnPortPath(modem.PortPath()), "--day", "2014-10-14", "--out", out,
                                               "--phonebook", QDir(Folder()).filePath(QStringLiteral("book.txt"))});
    std::FILE* sink = std::tmpfile();
    Progress progress(sink);
    EXPECT_EQ(RunBatch(line, window, progress), 1);
    std::fclose(sink);

    QFile file(QDir(out).filePath(QStringLiteral("summary_2014-10-14T00.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[1].startsWith("101 \xD0\x9D\xD0\xB0\xD1\x81\xD0\xBE\xD1\x81\xD0\xBD\xD0\xB0\xD1\x8F,20001,ok,2,2,"))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("101\xC4\x8D" "ATZ,,\"\"\"101\xC4\x8D" "ATZ\"\" ")) << lines[2].toStdString();
    const QStringList refused = SplitCsvLine(QString::fromUtf8(lines[2]).trimmed());
    EXPECT_EQ(refused.mid(3, 2), (QStringList{"0", "0"})) << lines[2].toStdString(); // nothing asked, nothing answered
    EXPECT_TRUE(lines[3].startsWith("102 \xD1\x81\xD0\xBA\xD0\xBB\xD0\xB0\xD0\xB4,20101,ok,2,2,")) << lines[3].toStdString();

    QList<QByteArray> dials;
    for (const QByteArray& request : RequestsTaken(modem)) {
        if (request.startsWith("ATD"))
            dials.append(request);
    }
    EXPECT_EQ(dials, (QList<QByteArray>{"ATDT101\r", "ATDT102\r"}));
}

// A number listed twice with different notes is called once; the second
// entry gets a line of its own that says it is the same number, read once,
// and repeats what that call read.
TEST_F(PhoneBookBatchTest, ANumberListedTwiceIsCalledOnceAndBothEntriesGetTheirLine)
{
    MeterSim modem(1);
    modem.SetModem(true);
    modem.SetDialDelay(0);
    modem.SetNumbers({1}, {QStringLiteral("101"), QStringLiteral("102")});
    WriteFile(QStringLiteral("book.txt"), "101 \xD0\x9D\xD0\xB0\xD1\x81\xD0\xBE\xD1\x81\xD0\xBD\xD0\xB0\xD1\x8F\r\n" // "Насосная"
                                          "102\r\n"
                                          "1-01 \xD1\x81\xD0\xBA\xD0\xBB\xD0\xB0\xD0\xB4\r\n"); // "склад"

    LineReader window(nullptr, 1);
    window.Now = [] { return QDateTime(QDate(2014, 10, 14), QTime(2, 30)); }; // two records a call
    const QString out = QDir(Folder()).filePath(QStringLiteral("out"));
    const ReadCommand line = ParseReadCommand({"batch", "--port", OwnPortPath(modem.PortPath()), "--day", "2014-10-14", "--out", out,
                                               "--phonebook", QDir(Folder()).filePath(QStringLiteral("book.txt"))});
    std::FILE* sink = std::tmpfile();
    Progress progress(sink);
    EXPECT_EQ(RunBatch(line, window, progress), 0);
    std::fclose(sink);

    QFile file(QDir(out).filePath(QStringLiteral("summary_2014-10-14T00.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QStringList> lines;
    for (const QByteArray& text : file.readAll().split('\n').mid(1)) {
        if (!text.trimmed().isEmpty())
            lines.append(SplitCsvLine(QString::fromUtf8(text).trimmed()));
    }
    ASSERT_EQ(lines.size(), 3);
    const QString first = QStringLiteral("101 \u041d\u0430\u0441\u043e\u0441\u043d\u0430\u044f");
    const QString second = QStringLiteral("101 \u0441\u043a\u043b\u0430\u0434");
    EXPECT_EQ(lines[0].value(TargetField), first);
    // Each call ends at the present hour, and says so.
    EXPECT_EQ(lines[0].value(NoteField), PresentCutNote());
    EXPECT_EQ(lines[0].value(ToField), QStringLiteral("2014-10-14T01:59"));
    EXPECT_EQ(lines[1].value(TargetField), second);
    EXPECT_EQ(lines[1].value(NoteField), SameNumberNote(first) + QStringLiteral("; ") + PresentCutNote());
    EXPECT_EQ(lines[1].mid(SerialField, FileField), lines[0].mid(SerialField, FileField));
    EXPECT_EQ(lines[1].value(StatusField), StatusOk);
    EXPECT_EQ(lines[2].value(TargetField), QStringLiteral("102"));

    QList<QByteArray> dials;
    for (const QByteArray& request : RequestsTaken(modem)) {
        if (request.startsWith("ATD"))
            dials.append(request);
    }
    EXPECT_EQ(dials, (QList<QByteArray>{"ATDT101\r", "ATDT102\r"}));
}

} // namespace
