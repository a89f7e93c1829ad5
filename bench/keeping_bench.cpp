// What keeping a read costs the window: a 31-day month read (32 records)
// through the real window against the qlm-sim program, then the keeper's own
// work on that read timed alone (the read made into the history's value, the
// history opened, the read kept in one transaction, the history closed: what
// the window does when a read lets go of it), into an SQLite file with
// synchronous=FULL, or into the PostgreSQL database of --pg. The whole read
// is timed too, with the keeper on and off, for scale.
//   keeping_bench [rounds] [--pg URI]
#include "bench_support.h"
#include "form1.h"
#include "history_error.h"
#include "history_setting.h"
#include "history_store.h"
#include "meter_engine.h"
#include "read_keeper.h"
#include "widgets/date_picker.h"
#include "window_read.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

double Ms(const QElapsedTimer& clock)
{
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir folder;
    // Away from the user's own settings and history.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder.filePath(QStringLiteral("data"))));
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qlm-stat"));
    int rounds = 10;
    QString database = folder.filePath(QStringLiteral("history.sqlite"));
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("--pg") && i + 1 < argc)
            database = QString::fromLocal8Bit(argv[++i]);
        else
            rounds = std::max(1, argument.toInt());
    }
    SetHistoryDatabaseSetting(database);

    QProcess sim;
    const QString port = StartSim(sim, BenchSimProgram(), {QStringLiteral("--baud"), QStringLiteral("0")});
    if (port.isEmpty()) {
        std::fprintf(stderr, "qlm-sim did not start\n");
        return 1;
    }

    TForm1 form;
    QString error;
    form.ShowErrorMessage = [&](const QString& text) { error = text; };
    form.Now = [] { return QDateTime(QDate(2015, 2, 15), QTime(12, 0)); };
    form.FormCreate();
    form.cbPort->setEditText(port);
    form.DateTimePicker1->SetDate(QDate(2014, 10, 1));
    form.Guard([&] { form.DateTimePicker1CloseUp(); });

    QList<double> readKept, readAlone, make, open, keep, close, whole;
    int kept = 0;
    QObject::connect(form.Keeper, &ReadKeeper::Kept, [&] { ++kept; });
    ArchiveReadResult lastRead;
    QObject::connect(&form.Engine(), &MeterEngine::ReadEnded, [&](const ArchiveReadResult& result) { lastRead = result; });
    for (int round = 0; round < rounds && error.isEmpty(); ++round) {
        // The read as the window runs it, keeping on and off in turn.
        form.Keeper->SetKeeping(true);
        QElapsedTimer clock;
        clock.start();
        form.ButtonM->click();
        readKept.append(Ms(clock));
        form.Keeper->SetKeeping(false);
        clock.restart();
        form.ButtonM->click();
        readAlone.append(Ms(clock));

        // The keeper's steps on the read just made.
        QElapsedTimer all;
        all.start();
        clock.restart();
        const std::optional<KeptRead> read = KeptReadOf(EndedReadOfWindow(form, lastRead));
        make.append(Ms(clock));
        if (!read)
            break;
        try {
            clock.restart();
            auto store = std::make_unique<HistoryStore>(HistoryLocationSetting());
            open.append(Ms(clock));
            clock.restart();
            store->Keep(*read);
            keep.append(Ms(clock));
            clock.restart();
            store.reset();
            close.append(Ms(clock));
        } catch (const QlmError& failure) {
            error = failure.fullText();
        }
        whole.append(Ms(all));
    }
    sim.terminate();
    sim.waitForFinished();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "error: %s\n", qUtf8Printable(error));
        return 1;
    }

    const bool server = database.startsWith(QLatin1String("postgres"));
    std::printf("keeping a 31-day month read (32 records) from the window into %s, %d rounds, medians:\n",
                server ? "PostgreSQL" : "SQLite (WAL, synchronous=FULL)", int(whole.size()));
    std::printf("  keeper's work %.2f ms = made from the window %.2f + open %.2f + keep %.2f + close %.2f\n",
                Median(whole), Median(make), Median(open), Median(keep), Median(close));
    std::printf("  the whole read: %.1f ms keeping it, %.1f ms not (%d reads kept by the window)\n", Median(readKept),
                Median(readAlone), kept);
    return kept == rounds ? 0 : 1;
}
