// WaitForTicks(100) on the real window: wall time against 100 ticks of 6 ms,
// and the CPU the wait costs. An idle wait should sleep between ticks.
#include "bench_support.h"
#include "form1.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>


int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TForm1 form;
    form.FormCreate();
    form.show();
    form.WaitForTicks(20); // settle

    const int rounds = 20;
    double wall = 0, cpu = 0;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        const double cpuBefore = CpuSeconds();
        clock.start();
        form.WaitForTicks(100);
        wall += clock.nsecsElapsed() / 1e9;
        cpu += CpuSeconds() - cpuBefore;
    }
    const double nominal = rounds * 100 * 0.006;
    std::printf("WaitForTicks(100) x %d: wall %.3f s, nominal %.3f s, ratio %.4f, CPU %.4f s = %.2f %% of wall\n",
                rounds, wall, nominal, wall / nominal, cpu, 100 * cpu / wall);
    return 0;
}
