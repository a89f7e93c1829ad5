// The CPU an idle window costs: the real window connected to the qlm-sim
// program on a pseudo-terminal, left alone for a number of seconds (30 by
// default); the CPU of that stretch alone, against its wall time.
//   idle_bench [seconds] [path of qlm-sim]
// With QLM_IDLE_EVENTS set it also lists the events the idle window got.
#include "bcomport.h"
#include "bench_support.h"
#include "form1.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <QHash>
#include <QMetaEnum>

#include <algorithm>
#include <cstdio>

namespace {

// Counts the events delivered while the window idles, by receiver and kind:
// what wakes an idle window.
class EventCount : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        ++counts[QStringLiteral("%1 %2 %3")
                     .arg(QString::fromLatin1(watched->metaObject()->className()), watched->objectName(),
                          QString::fromLatin1(QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type())))];
        return false;
    }
    QHash<QString, int> counts;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int seconds = argc > 1 ? std::max(0, std::atoi(argv[1])) : 30;
    const QString simProgram = argc > 2 ? QString::fromLocal8Bit(argv[2]) : BenchSimProgram();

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
    QTest::qWaitForWindowExposed(&form);
    // As the user connects: a click on Connect.
    QTest::mouseClick(form.btnConnect, Qt::LeftButton);
    const bool connected = form.e1_DATA->text() == QStringLiteral("QLM соединился");

    QElapsedTimer clock;
    const double cpuBefore = CpuSeconds();
    clock.start();
    EventCount events;
    if (qEnvironmentVariableIsSet("QLM_IDLE_EVENTS"))
        application.installEventFilter(&events);
    QTimer::singleShot(seconds * 1000, &application, &QCoreApplication::quit);
    QApplication::exec();
    application.removeEventFilter(&events);
    for (auto it = events.counts.cbegin(); it != events.counts.cend(); ++it)
        std::fprintf(stderr, "%6d %s\n", it.value(), qPrintable(it.key()));
    const double wall = clock.nsecsElapsed() / 1e9;
    const double cpu = CpuSeconds() - cpuBefore;
    sim.terminate();
    sim.waitForFinished();

    std::printf("idle window %s for %.1f s: CPU %.3f s = %.3f %% of one core (keyboard focus: %s)\n",
                connected ? "connected" : "NOT connected", wall, cpu, wall > 0 ? 100 * cpu / wall : 0.0,
                QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "none");
    return connected ? 0 : 1;
}
