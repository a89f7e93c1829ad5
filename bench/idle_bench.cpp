// The CPU an idle window costs: the real window connected to the qlm-sim
// program on a pseudo-terminal, left alone for a number of seconds (30 by
// default); the CPU of that stretch alone, against its wall time.
//   idle_bench [seconds] [path of qlm-sim]
#include "bcomport.h"
#include "bench_support.h"
#include "form1.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int seconds = argc > 1 ? std::max(0, std::atoi(argv[1])) : 30;
    const QString simProgram = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(QLM_SIM_PROGRAM);

    QProcess sim;
    const QString port = StartSim(sim, simProgram);
    if (port.isEmpty()) {
        std::fprintf(stderr, "qlm-sim did not start: %s\n", qPrintable(simProgram));
        return 1;
    }

    TForm1 form;
    form.ShowErrorMessage = [](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
    form.FormCreate();
    form.show();
    form.cbPort->setEditText(port);
    form.btnConnectClick();
    const bool connected = form.e1_DATA->text() == QStringLiteral("QLM соединился");

    QElapsedTimer clock;
    const double cpuBefore = CpuSeconds();
    clock.start();
    QTimer::singleShot(seconds * 1000, &application, &QCoreApplication::quit);
    QApplication::exec();
    const double wall = clock.nsecsElapsed() / 1e9;
    const double cpu = CpuSeconds() - cpuBefore;
    sim.terminate();
    sim.waitForFinished();

    std::printf("idle window %s for %.1f s: CPU %.3f s = %.3f %% of one core\n",
                connected ? "connected" : "NOT connected", wall, cpu, wall > 0 ? 100 * cpu / wall : 0.0);
    return connected ? 0 : 1;
}
