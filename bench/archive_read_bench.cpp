// A one-month read of a 31-day month (32 records) through the real window
// against the qlm-sim program on a pseudo-terminal, direct line: wall time
// against the nominal time of its waits (the connect's pause after opening
// and every exchange, 10 ticks of 6 ms each), and the CPU it costs.
//   archive_read_bench [rounds] [path of qlm-sim]
#include "bench_support.h"
#include "form1.h"
#include "widgets/date_picker.h"
#include "widgets/string_grid.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>


static int LinesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return int(file.readAll().count('\n'));
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const QString simProgram = argc > 2 ? QString::fromLocal8Bit(argv[2]) : BenchSimProgram();

    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("requests.log"));
    QProcess sim;
    const QString port = StartSim(sim, simProgram, {QStringLiteral("--log"), log});
    if (port.isEmpty()) {
        std::fprintf(stderr, "qlm-sim did not start: %s\n", qPrintable(simProgram));
        return 1;
    }

    TForm1 form;
    QString error;
    form.ShowErrorMessage = [&](const QString& text) { error = text; };
    // Long after the month read, so the read never stops at the present.
    form.Now = [] { return QDateTime(QDate(2015, 2, 15), QTime(12, 0)); };
    form.FormCreate();
    form.show();
    form.cbPort->setEditText(port);
    form.DateTimePicker1->SetDate(QDate(2014, 10, 1));
    form.Guard([&] { form.DateTimePicker1CloseUp(); });

    double wall = 0;
    double cpu = 0;
    int waits = 0;
    int answered = 0;
    for (int i = 0; i < rounds; ++i) {
        const int before = LinesOf(log);
        const double cpuBefore = CpuSeconds();
        QElapsedTimer clock;
        clock.start();
        form.ButtonM->click();
        wall += clock.nsecsElapsed() / 1e9;
        cpu += CpuSeconds() - cpuBefore;
        // The pause after opening, then one wait for every request.
        waits += 1 + LinesOf(log) - before;
        // A record the meter answered has its volume in column 1.
        for (int row = 1; row <= 32; ++row)
            answered += form.StringGrid1->Cells(1, row) != QStringLiteral("0");
    }
    const bool complete = error.isEmpty() && answered == 32 * rounds;
    sim.terminate();
    sim.waitForFinished();

    const double nominal = waits * 10 * 0.006;
    std::printf("one-month read of 31 days x %d on %s: %d waits of 10 ticks, %d of %d records answered; "
                "wall %.3f s = %.4f of nominal %.3f s; CPU %.2f %% of wall\n",
                rounds, qPrintable(port), waits, answered, 32 * rounds, wall, wall / nominal, nominal,
                100 * cpu / wall);
    if (!error.isEmpty())
        std::fprintf(stderr, "error: %s\n", qUtf8Printable(error));
    return complete ? 0 : 1;
}
