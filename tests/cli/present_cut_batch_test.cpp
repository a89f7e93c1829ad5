// A period the present cuts short: `read` and `batch` with the program's
// present fixed, in process (RunRead, RunBatch) against MeterSim on a
// pseudo-terminal. The summary's "по" is the last hour read, as the read's
// own table says it; its file keeps the period's name.

#include "batch_run.h"
#include "own_port.h"
#include "cli/batch_summary.h"
#include "line_reader.h"
#include "meter_sim.h"
#include "progress.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The last line of a CSV file, split into its fields.
QStringList LastCsvLine(const QByteArray& csv)
{
    const QList<QByteArray> lines = csv.trimmed().split('\n');
    return SplitCsvLine(QString::fromUtf8(lines.last()).trimmed());
}

class PresentCutBatchTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        bus_.SetBus({1, 2});
    }

    QString Path(const QString& name) const { return QDir(folder_.path()).filePath(name); }

    // Runs `arguments` at `now` (read or batch, on the bus's port); gives the
    // exit code and what went to standard error.
    int Run(const QStringList& arguments, const QDateTime& now, QByteArray* errors = nullptr)
    {
        LineReader reader(nullptr, 1);
        reader.Now = [now] { return now; };
        const ReadCommand line = ParseReadCommand(QStringList{arguments.first(), "--port", OwnPortPath(bus_.PortPath()),
                                                              "--no-history"}
                                                  + arguments.mid(1));
        std::FILE* sink = std::tmpfile();
        Progress progress(sink);
        const int code = line.command == ReadCommand::Command::Batch ? RunBatch(line, reader, progress)
                                                                     : RunRead(line, reader, progress);
        if (errors) {
            std::rewind(sink);
            errors->clear();
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, sink)) > 0;)
                errors->append(buffer, qsizetype(n));
        }
        std::fclose(sink);
        return code;
    }

    // Whether a request went to a meter of the bus (the modem's hang-up of a
    // run before may still come in).
    bool MetersAsked() const
    {
        for (const QByteArray& request : bus_.Requests())
            if (request.startsWith('\x80') || request.startsWith('\x81'))
                return true;
        return false;
    }

    QTemporaryDir folder_;
    MeterSim bus_{1};
};

struct CutCase {
    const char* name;
    QStringList period; // --day or --month and its start
    QDateTime now;
    const char* summary; // the summary's file: the period's
    const char* to;      // the last hour read
    int records;
};

class PresentCutTest : public PresentCutBatchTest, public testing::WithParamInterface<CutCase> {};

TEST_P(PresentCutTest, TheSummarysToIsTheLastHourReadAsTheReadsOwnTableSaysIt)
{
    const CutCase& c = GetParam();
    const QString to = QString::fromLatin1(c.to);
    const QString records = QString::number(c.records);
    QByteArray readErrors;
    ASSERT_EQ(Run(QStringList{"read", "--address", "2", "--csv", Path("read.csv")} + c.period, c.now, &readErrors), 0)
        << readErrors.toStdString();
    // The read's totals run from the first record to the last it took, and
    // its line on standard error says it ends at the present.
    EXPECT_EQ(LastCsvLine(Contents(Path("read.csv"))).value(1), to);
    EXPECT_TRUE(readErrors.contains(QStringLiteral("20002 ok, %1/%1 records, up to the present hour (%2)\n")
                                        .arg(records, to)
                                        .toUtf8()))
        << readErrors.toStdString();

    ASSERT_EQ(Run(QStringList{"batch", "--addresses", "1-2", "--out", Path("out")} + c.period, c.now), 0);
    EXPECT_EQ(QDir(Path("out")).entryList({"summary_*"}, QDir::Files), QStringList{QString::fromLatin1(c.summary)});
    const QMap<QString, QStringList> summary = ParseSummary(Contents(Path("out/" + QString::fromLatin1(c.summary))));
    ASSERT_EQ(summary.keys(), (QStringList{"1", "2"}));
    for (const QStringList& line : summary) {
        EXPECT_EQ(line.mid(StatusField, 3), (QStringList{"ok", records, records})) << line.join(',').toStdString();
        EXPECT_EQ(line.value(ToField), to);
        EXPECT_EQ(line.value(NoteField), QStringLiteral("чтение дошло до текущего часа"));
    }
    // Meter 2's line and its table say what `read` said of it.
    const QStringList second = summary.value("2");
    EXPECT_EQ(Contents(Path("out/" + second.value(FileField))), Contents(Path("read.csv")));
    EXPECT_EQ(second.value(FromField), LastCsvLine(Contents(Path("read.csv"))).value(0));
}

INSTANTIATE_TEST_SUITE_P(
    Periods, PresentCutTest,
    testing::Values(
        // Hours 0 to 4 are over at 05:30.
        CutCase{"Day", {"--day", "2014-10-14"}, QDateTime(QDate(2014, 10, 14), QTime(5, 30)),
                "summary_2014-10-14T00.csv", "2014-10-14T04:59", 5},
        // A month read on the 15th: its days up to the 15th's first hour.
        CutCase{"Month", {"--month", "2014-10"}, QDateTime(QDate(2014, 10, 15), QTime(10, 30)),
                "summary_2014-10-01.csv", "2014-10-15T00:59", 15}),
    [](const auto& info) { return std::string(info.param.name); });

// A resumed batch keeps a read the present cut short while no more of its
// period is over, and reads it again once more is.
TEST_F(PresentCutBatchTest, AResumedBatchReadsACutReadAgainOnceThePresentMovedOn)
{
    const QStringList batch{"batch", "--day", "2014-10-14", "--addresses", "1-2", "--out", Path("out"), "--resume"};
    const QString summaryPath = Path("out/summary_2014-10-14T00.csv");
    ASSERT_EQ(Run(batch, QDateTime(QDate(2014, 10, 14), QTime(5, 10))), 0);
    const QByteArray first = Contents(summaryPath);

    // Later in the same hour: nothing more is in the archive.
    bus_.ClearRequests();
    EXPECT_EQ(Run(batch, QDateTime(QDate(2014, 10, 14), QTime(5, 55))), 0);
    EXPECT_FALSE(MetersAsked());
    EXPECT_EQ(Contents(summaryPath), first);

    // An hour on: both meters are read again, to the new last hour.
    EXPECT_EQ(Run(batch, QDateTime(QDate(2014, 10, 14), QTime(6, 5))), 0);
    EXPECT_TRUE(MetersAsked());
    const QMap<QString, QStringList> summary = ParseSummary(Contents(summaryPath));
    for (const QStringList& line : summary) {
        EXPECT_EQ(line.mid(StatusField, 3), (QStringList{"ok", "6", "6"})) << line.join(',').toStdString();
        EXPECT_EQ(line.value(ToField), QStringLiteral("2014-10-14T05:59"));
        EXPECT_EQ(LastCsvLine(Contents(Path("out/" + line.value(FileField)))).value(1),
                  QStringLiteral("2014-10-14T05:59"));
    }

    // The day over: read whole, and no longer said to end at the present.
    EXPECT_EQ(Run(batch, QDateTime(QDate(2014, 10, 16), QTime(0, 5))), 0);
    for (const QStringList& line : ParseSummary(Contents(summaryPath))) {
        EXPECT_EQ(line.mid(StatusField, 3), (QStringList{"ok", "25", "25"})) << line.join(',').toStdString();
        EXPECT_EQ(line.value(ToField), QStringLiteral("2014-10-15T00:59"));
        EXPECT_EQ(line.value(NoteField), QString());
    }
}

} // namespace
