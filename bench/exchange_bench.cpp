// One exchange of the serial-number request through the real window's line
// (AskMeter, as identification asks it), against the qlm-sim program on a
// pseudo-terminal, direct line: wall time against the nominal 10 ticks of
// 6 ms, and the CPU it costs.
//   exchange_bench [rounds] [path of qlm-sim]
#include "bcomport.h"
#include "bench_support.h"
#include "form1.h"
#include "meter_ask.h"
#include "protocol/request_frames.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <vector>


int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const QString simProgram = argc > 2 ? QString::fromLocal8Bit(argv[2]) : BenchSimProgram();

    QProcess sim;
    const QString port = StartSim(sim, simProgram);
    if (port.isEmpty()) {
        std::fprintf(stderr, "qlm-sim did not start: %s\n", qPrintable(simProgram));
        return 1;
    }

    TForm1 form;
    form.FormCreate();
    form.show();
    form.BComPort1->OpenLine(ParseLineAddress(port));
    form.WaitForTicks(20); // settle

    std::vector<double> walls;
    int answered = 0;
    const double cpuBefore = CpuSeconds();
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        const std::optional<QString> field = AskMeter(form.Line(), form.Link(), SerialNumberRequest(0x80), 1, 10);
        walls.push_back(clock.nsecsElapsed() / 1e9);
        answered += field == QStringLiteral(" 12345.0");
    }
    const double cpu = CpuSeconds() - cpuBefore;
    sim.terminate();
    sim.waitForFinished();

    std::sort(walls.begin(), walls.end());
    double total = 0;
    for (const double wall : walls)
        total += wall;
    const double nominal = 10 * 0.006;
    std::printf("serial number exchange x %d on %s, %d answered: mean %.2f ms = %.4f of nominal %.0f ms; "
                "median %.4f, slowest %.4f; CPU %.2f %% of wall\n",
                rounds, qPrintable(port), answered, 1000 * total / rounds, total / rounds / nominal, 1000 * nominal,
                walls[walls.size() / 2] / nominal, walls.back() / nominal, 100 * cpu / total);
    return answered == rounds ? 0 : 1;
}
