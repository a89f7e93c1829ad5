// The journal on a big history, run by hand:
//   history_bench --stores sqlite --keep FILE   (fills 1000 meters x a year)
//   journal_bench --history FILE [--rounds N]
// 1. opening the journal: the history opened, its meters listed, the first
//    meter's reads and the calendar of its latest read's month;
// 2. choosing another meter: its reads and calendar;
// 3. a past month read (32 records, kept into the history once) loaded and
//    shown in the window's table, ready for the report, files and chart.
// Each figure is the first round and the median of the rounds.
#include "form1.h"
#include "history_error.h"
#include "history_store.h"
#include "journal_window.h"
#include "kept_read_in_window.h"
#include "model_reads.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTableWidget>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

void Measure(const char* what, int rounds, const std::function<void(int round)>& step)
{
    QList<double> ms;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        step(round);
        ms.append(timer.nsecsElapsed() / 1e6);
    }
    std::printf("%-58s first %7.1f ms, median %7.1f ms over %d\n", what, ms.first(), Median(ms), rounds);
}

// A month read of one meter of the history, kept once: a 31-day month and
// the next month's first day.
std::int64_t KeptMonth(HistoryStore& store, const QString& serial)
{
    for (const HistoryMeter& meter : store.Meters())
        if (meter.serial == serial)
            for (const HistoryReadSummary& read : store.Reads(meter.id))
                if (!read.dayMode)
                    return read.id;
    ModelReadPlan plan;
    plan.serial = serial;
    plan.dayMode = false;
    plan.start = QDate(2014, 10, 1);
    plan.readAt = QDateTime(QDate(2014, 11, 2), QTime(9, 0));
    return store.Keep(ModelRead(ArchiveModel(1), plan));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QString file;
    int rounds = 9;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--history"))
            file = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--rounds"))
            rounds = std::max(1, arguments[i + 1].toInt());
    }
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        std::fprintf(stderr, "journal_bench: give --history FILE, a history made by history_bench --keep FILE\n");
        return 2;
    }
    HistoryLocation location;
    location.file = file;
    try {
        std::int64_t monthRead = 0;
        std::int64_t monthMeter = 0;
        qsizetype meters = 0;
        {
            HistoryStore store(location);
            const QList<HistoryMeter> all = store.Meters();
            meters = all.size();
            const HistoryMeter& middle = all[all.size() / 2];
            monthRead = KeptMonth(store, middle.serial);
            monthMeter = middle.id;
        }
        std::printf("history %s: %lld meters, %.0f MB\n", qPrintable(file), static_cast<long long>(meters),
                    QFileInfo(file).size() / 1048576.0);

        Measure("open the journal (meters, first meter's reads, calendar)", rounds, [&](int) {
            JournalWindow journal;
            journal.ShowHistory(location);
        });
        JournalWindow journal;
        journal.ShowErrorMessage = [](const QString& text) { std::fprintf(stderr, "%s\n", qUtf8Printable(text)); };
        journal.ShowHistory(location);
        Measure("choose another meter (its reads, its calendar)", rounds,
                [&](int round) { journal.ChooseMeter(int((round * 397 + 11) % meters)); });

        TForm1 form;
        form.ShowErrorMessage = journal.ShowErrorMessage;
        form.FormCreate();
        HistoryStore store(location);
        Measure("a past month read loaded and shown in the table", rounds, [&](int) {
            ShowKeptReadInWindow(form, store.LoadRead(monthRead), monthMeter);
        });
        if (form.Shown.read.records.size() != 32)
            std::fprintf(stderr, "journal_bench: the month read shows %lld records\n",
                         static_cast<long long>(form.Shown.read.records.size()));
    } catch (const HistoryError& error) {
        std::fprintf(stderr, "journal_bench: %s\n", qUtf8Printable(error.fullText()));
        return 1;
    }
    return 0;
}
