// A modem call that drops under a batch's read: the summary says the read
// was cut ("связь прервана") and a resumed batch reads that meter again,
// while a meter read to its end stays done.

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

#include <utility>

namespace {

class CallDropBatchTest : public FormFixture {
protected:
    void SetUp() override
    {
        KeepPrintersAway();
        FormFixture::SetUp();
    }
};

QList<QStringList> SummaryLines(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QList<QStringList> lines;
    const QList<QByteArray> raw = file.readAll().split('\n');
    for (qsizetype i = 1; i < raw.size(); ++i) {
        const QString line = QString::fromUtf8(raw[i]).trimmed();
        if (!line.isEmpty())
            lines.append(SplitCsvLine(line));
    }
    return lines;
}

QList<QByteArray> Dials(MeterSim& modem)
{
    QList<QByteArray> dials;
    for (const QByteArray& request : RequestsTaken(modem)) {
        if (request.startsWith("ATD"))
            dials.append(request);
    }
    return dials;
}

TEST_F(CallDropBatchTest, ACallDroppedUnderAReadIsReadAgainOnResume)
{
    MeterSim modem(1);
    modem.SetModem(true);
    modem.SetDialDelay(0);
    modem.SetNumbers({1}, {QStringLiteral("101"), QStringLiteral("102")});
    // The call to 101 drops whenever its second hour is positioned.
    bool dropping = true;
    modem.OnRequest(MeterSim::ArchiveRequestOf(7009), [&] {
        if (dropping && modem.DialledNumber() == QStringLiteral("101"))
            modem.DropCall();
    });
    WriteFile(QStringLiteral("book.txt"), "101\r\n102\r\n");

    LineReader window(nullptr, 1);
    window.Now = [] { return QDateTime(QDate(2014, 10, 14), QTime(3, 30)); }; // three records a call
    const QString out = QDir(Folder()).filePath(QStringLiteral("out"));
    const QString summary = QDir(out).filePath(QStringLiteral("summary_2014-10-14T00.csv"));
    const auto batch = [&](const QStringList& more) {
        QStringList arguments{"batch", "--port", OwnPortPath(modem.PortPath()), "--day", "2014-10-14", "--out", out,
                              "--phonebook", QDir(Folder()).filePath(QStringLiteral("book.txt"))};
        const ReadCommand line = ParseReadCommand(arguments + more);
        std::FILE* sink = std::tmpfile();
        Progress progress(sink);
        const int code = RunBatch(line, window, progress);
        std::fclose(sink);
        return code;
    };

    EXPECT_EQ(batch({}), 1);
    QList<QStringList> lines = SummaryLines(summary);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].mid(0, 5), (QStringList{"101", "20001", "связь прервана", "1", "25"}));
    EXPECT_FALSE(lines[0].value(FileField).isEmpty()); // what was read is kept in its table
    EXPECT_EQ(lines[1].mid(0, 5), (QStringList{"102", "20101", "ok", "3", "3"}));

    // Resumed: the cut read is made again, the whole one is kept.
    dropping = false;
    modem.ClearRequests();
    EXPECT_EQ(batch({"--resume"}), 0);
    EXPECT_EQ(Dials(modem), QList<QByteArray>{"ATDT101\r"});
    lines = SummaryLines(summary);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].mid(0, 5), (QStringList{"101", "20001", "ok", "3", "3"}));
    EXPECT_EQ(lines[1].mid(0, 5), (QStringList{"102", "20101", "ok", "3", "3"}));

    // Resumed once more: nothing left to read.
    modem.ClearRequests();
    EXPECT_EQ(batch({"--resume"}), 0);
    EXPECT_TRUE(Dials(modem).isEmpty());
}

// A call that drops once: dialled again (the default once) the read goes
// on and ends whole; without a redial it ends with the call; another meter
// behind the new call ends it too. A cut read counts its whole period.
TEST_F(CallDropBatchTest, ACallThatDropsOnceIsDialledAgainUnlessTheRedialIsOff)
{
    struct Case {
        const char* name;
        QStringList arguments;
        bool otherMeter;
        const char* status;
        const char* answered;
        const char* asked;
        int dials;
    };
    const Case cases[] = {
        {"redialled", {}, false, "ok", "3", "3", 2},
        {"no redial", {"--redial", "0"}, false, "связь прервана", "1", "25", 1},
        {"another meter", {"--redial", "1"}, true, "другой счётчик", "1", "25", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeterSim modem(1);
        modem.SetModem(true);
        modem.SetDialDelay(0);
        bool dropped = false;
        modem.OnRequest(MeterSim::ArchiveRequestOf(7009), [&] {
            if (!std::exchange(dropped, true)) {
                if (c.otherMeter)
                    modem.Values().serialNumber = 54321;
                modem.DropCall();
            }
        });
        WriteFile(QStringLiteral("book.txt"), "101\r\n");
        LineReader window(nullptr, 1);
        window.Now = [] { return QDateTime(QDate(2014, 10, 14), QTime(3, 30)); };
        const QString out = QDir(Folder()).filePath(QString::fromUtf8(c.name));
        const ReadCommand line = ParseReadCommand(
            QStringList{"batch", "--port", OwnPortPath(modem.PortPath()), "--day", "2014-10-14", "--out", out, "--phonebook",
                        QDir(Folder()).filePath(QStringLiteral("book.txt"))}
            + c.arguments);
        std::FILE* sink = std::tmpfile();
        Progress progress(sink);
        RunBatch(line, window, progress);
        std::fclose(sink);
        const QList<QStringList> lines = SummaryLines(QDir(out).filePath(QStringLiteral("summary_2014-10-14T00.csv")));
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].mid(1, 4), (QStringList{"12345", QString::fromUtf8(c.status), c.answered, c.asked}));
        EXPECT_EQ(Dials(modem).size(), c.dials);
    }
}

} // namespace
