// Opening the consumption chart after a one-month read of 31 days through the
// real window against the qlm-sim program: the time from the menu item to the
// chart's first paint, and the resident memory of the process without the
// chart and with it open.
//   chart_bench [--no-chart] [--png FILE] [path of qlm-sim]
// --no-chart stops before the chart opens, for a whole-process comparison;
// --png also saves the chart, to look at.
#include "bench_support.h"
#include "consumption_chart_window.h"
#include "form1.h"
#include "qlm_error.h"
#include "save_file.h"
#include "widgets/date_picker.h"
#include "widgets/string_grid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtCharts/QChartView>
#include <unistd.h>

#include <cstdio>

namespace {

// The resident memory of this process now, in MB.
double ResidentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void Settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The first paint of the chart counts as done when the event loop comes
// back after it.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !started) {
            started = true;
            QTimer::singleShot(0, this, [this] { done = true; });
        }
        return false;
    }
    bool started = false;
    bool done = false;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    const bool noChart = arguments.removeAll(QStringLiteral("--no-chart")) > 0;
    QString png;
    if (const int at = int(arguments.indexOf(QStringLiteral("--png"))); at >= 0) {
        png = arguments.value(at + 1);
        arguments.remove(at, 2);
    }
    const QString simProgram = arguments.isEmpty() ? BenchSimProgram() : arguments.first();

    QProcess sim;
    const QString port = StartSim(sim, simProgram);
    if (port.isEmpty()) {
        std::fprintf(stderr, "qlm-sim did not start: %s\n", qPrintable(simProgram));
        return 1;
    }
    TForm1 form;
    QString error;
    form.ShowErrorMessage = [&](const QString& text) { error = text; };
    form.Now = [] { return QDateTime(QDate(2015, 2, 15), QTime(12, 0)); };
    form.FormCreate();
    form.show();
    form.cbPort->setEditText(port);
    form.DateTimePicker1->SetDate(QDate(2014, 10, 1));
    form.Guard([&] { form.DateTimePicker1CloseUp(); });
    form.ButtonM->click();
    sim.terminate();
    sim.waitForFinished();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "error: %s\n", qUtf8Printable(error));
        return 1;
    }
    Settle(300);
    const double without = ResidentMb();
    if (noChart) {
        std::printf("after a 31-day month read, no chart: resident memory %.1f MB\n", without);
        return 0;
    }

    auto* action = form.StringGrid1->findChild<QAction*>(QStringLiteral("actionConsumptionChart"));
    if (!action || !action->isEnabled()) {
        std::fprintf(stderr, "the chart's menu item is not enabled after the read\n");
        return 1;
    }
    FirstPaint paint;
    QElapsedTimer clock;
    clock.start();
    action->trigger();
    auto* window = form.findChild<ConsumptionChartWindow*>();
    window->View()->viewport()->installEventFilter(&paint);
    while (!paint.done && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double firstPaintMs = clock.nsecsElapsed() / 1e6;
    Settle(300);
    const double with = ResidentMb();
    std::printf("after a 31-day month read: chart window to first paint %.1f ms; resident memory %.1f MB without "
                "the chart, %.1f MB with it open (+%.1f MB)\n",
                firstPaintMs, without, with, with - without);
    if (!png.isEmpty()) {
        try {
            SaveFileAtomically(png, window->ChartPng());
        } catch (const QlmError& error) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(error.fullText()));
        }
    }
    return paint.done ? 0 : 1;
}
