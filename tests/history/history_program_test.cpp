// `qlm-stat history` against histories of the simulated meter: the rows it
// writes are worked out from the meter's own model, not from the program.
#include "archive/hour_index.h"
#include "export/csv_dialect.h"
#include "export/delimited_text.h"
#include "history/history_csv.h"
#include "history_fixture.h"
#include "history_store.h"
#include "model_reads.h"
#include "test_programs.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {

const ArchiveModel kModel(17);

struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

ProgramRun RunHistory(const QStringList& arguments)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No display and no usable platform: the history needs neither.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    program.setProcessEnvironment(environment);
    program.start(QlmStatPath(), QStringList{QStringLiteral("history")} + arguments);
    ProgramRun run;
    if (!program.waitForFinished(120000))
        return run;
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.out = program.readAllStandardOutput();
    run.err = QString::fromUtf8(program.readAllStandardError());
    return run;
}

QString MilliText(qint64 milli, bool shortest)
{
    QString text = QStringLiteral("%1.%2").arg(milli / 1000).arg(milli % 1000, 3, 10, QLatin1Char('0'));
    if (shortest) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

// An hour the history holds: where, which way, and from which read.
struct Held {
    QDate date;
    int hour;
    bool reverse;
    int read;
    QString readAt;
};

QList<Held> HeldDay(QDate start, int fromHour, bool reverse, int read, const QString& readAt)
{
    QList<Held> held;
    for (int k = 0; k < 25; ++k) {
        // The read's hour counter runs to 24 (the next day's hour 0), then
        // on from the next day's hour 0 again.
        const int counter = fromHour + k;
        const QDate date = counter < 24 ? start : start.addDays(1);
        const int hour = counter < 24 ? counter : counter == 24 ? 0 : counter - 25;
        held.append({date, hour, reverse, read, readAt});
    }
    return held;
}

// The CSV rows of `held` in the range, from the model's numbers.
QList<QStringList> ExpectedRows(QList<Held> held, QDate from, QDate to)
{
    std::sort(held.begin(), held.end(), [](const Held& a, const Held& b) {
        return std::make_tuple(a.date, a.hour, a.reverse) < std::make_tuple(b.date, b.hour, b.reverse);
    });
    held.erase(std::unique(held.begin(), held.end(), [](const Held& a, const Held& b) {
                   return a.date == b.date && a.hour == b.hour && a.reverse == b.reverse;
               }), held.end());
    QList<QStringList> rows{{"с", "по", "направление", "V м3", "V за период, м3", "Tн,ч", "Tн,мин",
                             "T за период, мин", "чтение", "прочитано", "расхождение"}};
    const Held* previous[2] = {nullptr, nullptr};
    const auto text = [](const Held& h) { return h.date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T%1:59").arg(h.hour, 2, 10, QLatin1Char('0')); };
    for (const Held& h : held) {
        const Held*& last = previous[h.reverse ? 1 : 0];
        if (h.date >= from && h.date <= to) {
            const int index = HourIndexOf(h.date.month(), h.date.day(), h.hour);
            const qint64 milli = kModel.VolumeMilli(index, !h.reverse);
            const int minutes = kModel.OperatingMinutes(index, !h.reverse);
            QStringList row{last ? text(*last) : QString(), text(h), h.reverse ? "обратный" : "прямой",
                            MilliText(milli, true)};
            if (last) {
                const int lastIndex = HourIndexOf(last->date.month(), last->date.day(), last->hour);
                row << MilliText(milli - kModel.VolumeMilli(lastIndex, !h.reverse), false);
                row << QString::number(minutes / 60) << QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
                row << QString::number(minutes - kModel.OperatingMinutes(lastIndex, !h.reverse));
            } else {
                row << QString() << QString::number(minutes / 60)
                    << QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0')) << QString();
            }
            row << QString::number(h.read) << h.readAt << QString();
            rows.append(row);
        }
        last = &h;
    }
    return rows;
}

class HistoryProgramTest : public HistoryTest {
protected:
    void SetUp() override
    {
        HistoryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        HistoryStore store(History().Location());
        const auto keep = [&](bool dayMode, QDate start, int hour, bool reverse, QDateTime at, const char* serial) {
            ModelReadPlan plan;
            plan.serial = QString::fromLatin1(serial);
            plan.dayMode = dayMode;
            plan.start = start;
            plan.startHour = hour;
            plan.reverse = reverse;
            plan.readAt = at;
            store.Keep(ModelRead(kModel, plan));
        };
        keep(true, QDate(2014, 10, 13), 0, false, QDateTime(QDate(2014, 10, 16), QTime(9, 0)), "20017");
        keep(true, QDate(2014, 10, 14), 5, false, QDateTime(QDate(2014, 10, 16), QTime(10, 0)), "20017");
        keep(true, QDate(2014, 10, 13), 0, true, QDateTime(QDate(2014, 10, 16), QTime(11, 0)), "20017");
        keep(false, QDate(2014, 11, 1), 0, false, QDateTime(QDate(2014, 12, 2), QTime(8, 0)), "20017");
        keep(true, QDate(2014, 10, 13), 0, false, QDateTime(QDate(2014, 10, 17), QTime(9, 0)), "20018");
    }
};

TEST_P(HistoryProgramTest, AMetersHoursMatchItsArchive)
{
    const QString csv = History().Folder() + QStringLiteral("/hours.csv");
    const ProgramRun run = RunHistory({"--serial", "20017", "--from", "2014-10-13", "--to", "2014-10-15", "--csv", csv,
                                "--database", History().Argument()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());

    QList<Held> held = HeldDay(QDate(2014, 10, 13), 0, false, 1, "2014-10-16T09:00:00")
                       + HeldDay(QDate(2014, 10, 14), 5, false, 2, "2014-10-16T10:00:00")
                       + HeldDay(QDate(2014, 10, 13), 0, true, 3, "2014-10-16T11:00:00");
    const QList<QStringList> expected = ExpectedRows(held, QDate(2014, 10, 13), QDate(2014, 10, 15));
    ASSERT_EQ(expected.size(), 1 + 25 + 24 + 25); // Oct 14 01..04 were never read
    EXPECT_EQ(FileBytes(csv), CsvDocument(expected));
}

TEST_P(HistoryProgramTest, TheFirstRowStartsAtTheHourHeldBeforeTheRange)
{
    const ProgramRun run = RunHistory({"--serial", "20017", "--from", "2014-11-05", "--to", "2014-11-06T00", "--database",
                                History().Argument()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QList<Held> held;
    for (int day = 1; day <= 31; ++day)
        held.append({QDate(2014, 11, 1).addDays(day - 1), 0, false, 4, "2014-12-02T08:00:00"});
    EXPECT_EQ(run.out, CsvDocument(ExpectedRows(held, QDate(2014, 11, 5), QDate(2014, 11, 6))));

    const ProgramRun russian = RunHistory({"--serial", "20017", "--from", "2014-11-05", "--to", "2014-11-06T00",
                                           "--database", History().Argument(), "--csv-dialect", "ru"});
    ASSERT_EQ(russian.exitCode, 0) << russian.err.toStdString();
    const QStringList lines = QString::fromUtf8(russian.out).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("04.11.2014 00:59;05.11.2014 00:59;прямой;"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(";4;02.12.2014 08:00;"))) << lines[1].toStdString();
    EXPECT_EQ(russian.out, CsvDocument(ExpectedRows(held, QDate(2014, 11, 5), QDate(2014, 11, 6)), CsvDialect::Russian,
                                       HistoryHoursCsvKinds()));
}

TEST_P(HistoryProgramTest, AloneItListsTheMeters)
{
    const ProgramRun run = RunHistory({"--database", History().Argument()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, CsvDocument({{"заводской номер", "линия", "адрес или номер", "последнее чтение", "чтений"},
                                    {"20017", "/dev/ttyUSB0", "1", "2014-12-02T08:00:00", "4"},
                                    {"20018", "/dev/ttyUSB0", "1", "2014-10-17T09:00:00", "1"}}));

    const ProgramRun russian = RunHistory({"--database", History().Argument(), "--csv-dialect", "ru"});
    ASSERT_EQ(russian.exitCode, 0) << russian.err.toStdString();
    EXPECT_EQ(russian.out, QByteArrayLiteral("\xEF\xBB\xBF") +
                               QStringLiteral("заводской номер;линия;адрес или номер;последнее чтение;чтений\r\n"
                                              "20017;/dev/ttyUSB0;1;02.12.2014 08:00;4\r\n"
                                              "20018;/dev/ttyUSB0;1;17.10.2014 09:00;1\r\n")
                                   .toUtf8());
}

TEST_P(HistoryProgramTest, AMeterTheHistoryDoesNotHoldEndsWithOne)
{
    const ProgramRun run = RunHistory({"--serial", "99999", "--database", History().Argument()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(run.err, QStringLiteral("qlm-stat: в журнале чтений нет счётчика 99999\n"));
}

INSTANTIATE_TEST_SUITE_P(Stores, HistoryProgramTest, testing::Values(StoreKind::SQLite, StoreKind::PostgreSQL), StoreKindName);

TEST(HistoryProgramErrorsTest, AHistoryThatCannotBeOpenedOrABadUriEndsTheRun)
{
    TestHistory history(StoreKind::SQLite);
    QFile file(history.Location().file);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("no database here\n").repeated(100));
    file.close();
    ProgramRun run = RunHistory({"--database", history.Location().file});
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("qlm-stat: Журнал чтений повреждён: \"%1\": ").arg(history.Location().file)))
        << run.err.toStdString();

    run = RunHistory({"--database", "postgresql://qlm:s3cr3t-pw@db.example/qlm"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("~/.pgpass"))) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("s3cr3t-pw")));

    run = RunHistory({"--serial", "1", "--from", "tomorrow"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("--from tomorrow"))) << run.err.toStdString();
}

} // namespace
