// A batch on one line is a pool of one: read in the batch's order on the
// program's own thread, its progress untagged, its summary in the batch's
// order even when a resumed run reads a meter between two it keeps.

#include "fixed_present.h"
#include "cli/batch_summary.h"
#include "program_language.h"
#include "sim_program.h"
#include "test_programs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class OneLineBatchTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    // The batch over addresses 1-3 on a bus of `meters`; its standard error.
    int Batch(const QString& meters, const QStringList& more, QByteArray& errors)
    {
        SimProgram sim(QlmSimPath());
        const QStringList ports = sim.Start({"--address", meters, "--baud", "0"});
        EXPECT_EQ(ports.size(), 1) << sim.Errors().toStdString();
        QProcess program;
        program.setProcessEnvironment(InLanguage(WithPresent(QProcessEnvironment::systemEnvironment()), "C.UTF-8"));
        program.setWorkingDirectory(folder_.path());
        program.start(QlmStatPath(), QStringList{"batch", "--port", ports.value(0), "--day", "2014-10-14", "--out", "out",
                                                 "--addresses", "1-3", "--no-history"}
                                         + more);
        EXPECT_TRUE(program.waitForFinished(180000));
        errors = program.readAllStandardError();
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }

    // The summary's targets, in the order of its lines.
    QStringList SummaryTargets() const
    {
        const QStringList lines = QString::fromUtf8(ReadAll(QDir(folder_.path()).filePath("out/summary_2014-10-14T00.csv")))
                                      .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QStringList targets;
        for (qsizetype i = 1; i < lines.size(); ++i)
            targets.append(SplitCsvLine(lines[i]).value(TargetField));
        return targets;
    }

    QTemporaryDir folder_;
};

TEST_F(OneLineBatchTest, AResumedRunKeepsTheBatchsOrderAndItsProgressUntagged)
{
    QByteArray errors;
    EXPECT_EQ(Batch(QStringLiteral("1,3"), {}, errors), 1) << errors.toStdString();
    EXPECT_EQ(SummaryTargets(), (QStringList{"1", "2", "3"}));

    // Meter 2 answers now: it alone is read, between the two kept.
    EXPECT_EQ(Batch(QStringLiteral("1-3"), {"--resume"}, errors), 0) << errors.toStdString();
    EXPECT_EQ(SummaryTargets(), (QStringList{"1", "2", "3"}));
    QStringList meterLines;
    for (const QByteArray& line : errors.split('\n')) {
        if (line.isEmpty())
            continue;
        EXPECT_TRUE(line.startsWith("[1/3] 1: ") || line.startsWith("[2/3] 2: ") || line.startsWith("[3/3] 3: "))
            << line.toStdString();
        if (!line.contains(": record "))
            meterLines.append(QString::fromUtf8(line));
    }
    EXPECT_EQ(meterLines, (QStringList{"[1/3] 1: skipped, 20001_2014-10-14T00.csv is there",
                                       "[2/3] 2: 20002 ok, 25/25 records",
                                       "[3/3] 3: skipped, 20003_2014-10-14T00.csv is there"}));
}

} // namespace
