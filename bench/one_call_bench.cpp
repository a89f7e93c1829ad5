// One modem call for a visit, and the watch's pace, through the real window
// against the qlm-sim program at 9600 baud.
//
// modem: a GSM modem that connects after 3 s. Connect, then a day read and
// a month read, today's way (every read closes the line and dials again)
// against the new (the reads use the call that is up): the whole visit's
// wall time and, for each read, the time from the press to its first
// archive request (the hour label shown just before it; target for a read
// after the first: within 1 s).
// watch: the watch's cycle on a direct line whose meter answers after 5 ms,
// against the wire time of its five exchanges (request and answer bytes at
// 10 bits each, plus the meter's delay) and the quiet time after each.
//   one_call_bench [modem|watch ...] [--cycles N] [--sim PATH]
#include "bcomport.h"
#include "bench_support.h"
#include "form1.h"
#include "live_watch.h"
#include "watch_window.h"
#include "widgets/date_picker.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <cstdio>

namespace {

constexpr double TickSeconds = 0.006;
constexpr double ByteSeconds = 10.0 / 9600;
constexpr int RequestBytes = 3;
constexpr int ReplyBytes = 11; // the meter's number, 8 field bytes, CR LF
constexpr int QuietTicks = 2;
constexpr int ReplyDelayMs = 5;

struct Window {
    TForm1 form;
    QString error;

    explicit Window(const QString& port, const QString& link)
    {
        form.ShowErrorMessage = [this](const QString& text) { error = text; };
        // Long after the reads' periods, so no read stops at the present.
        form.Now = [] { return QDateTime(QDate(2015, 2, 15), QTime(12, 0)); };
        form.FormCreate();
        if (!qEnvironmentVariableIsSet("BENCH_HIDDEN"))
            form.show();
        form.cbPort->setEditText(port);
        form.telefon->setEditText(link);
    }
};

// Seconds from the press to the first hour label of the read, the moment
// its first archive request goes out; the read runs inside.
double PressToFirstRecord(TForm1& form, QPushButton* button, QDate start, double* whole)
{
    form.DateTimePicker1->SetDate(start);
    form.Guard([&] { form.DateTimePicker1CloseUp(); });
    static const QRegularExpression label(QStringLiteral("^\\d\\d:\\d\\d-\\d\\d$"));
    QElapsedTimer clock;
    double first = -1;
    const auto connection = QObject::connect(form.e_DATA, &QLineEdit::textChanged, [&](const QString& text) {
        if (first < 0 && label.match(text).hasMatch())
            first = clock.nsecsElapsed() / 1e9;
    });
    clock.start();
    button->click();
    *whole = clock.nsecsElapsed() / 1e9;
    QObject::disconnect(connection);
    return first;
}

bool RunModem(const QString& simProgram)
{
    bool complete = true;
    for (const bool today : {true, false}) {
        QProcess sim;
        const QString port = StartSim(sim, simProgram,
                                      {QStringLiteral("--modem"), QStringLiteral("--dial-delay"), QStringLiteral("3000"),
                                       QStringLiteral("--baud"), QStringLiteral("9600")});
        if (port.isEmpty()) {
            std::fprintf(stderr, "qlm-sim did not start: %s\n", qPrintable(simProgram));
            return false;
        }
        Window window(port, QStringLiteral("89001234567"));
        TForm1& form = window.form;
        QElapsedTimer visit;
        visit.start();
        form.btnConnect->click();
        const double connect = visit.nsecsElapsed() / 1e9;
        double reads[2][2] = {};
        int i = 0;
        for (const auto& [button, start] : {std::pair{form.ButtonS, QDate(2014, 10, 14)}, std::pair{form.ButtonM, QDate(2014, 10, 1)}}) {
            // Today's way: the reconnect finds no call and dials again.
            if (today)
                form.BComPort1->Close();
            reads[i][0] = PressToFirstRecord(form, button, start, &reads[i][1]);
            ++i;
        }
        const double whole = visit.nsecsElapsed() / 1e9;
        sim.terminate();
        sim.waitForFinished();
        std::printf("modem %-5s | connect %6.3f s | day read: first record %6.3f s after the press, whole %6.3f s | "
                    "month read: first record %6.3f s, whole %6.3f s | visit %6.3f s\n",
                    today ? "today" : "new", connect, reads[0][0], reads[0][1], reads[1][0], reads[1][1], whole);
        std::fflush(stdout);
        if (!window.error.isEmpty())
            std::fprintf(stderr, "modem: error: %s\n", qUtf8Printable(window.error));
        complete = complete && window.error.isEmpty() && reads[0][0] >= 0 && reads[1][0] >= 0;
    }
    return complete;
}

bool RunWatch(const QString& simProgram, int cycles)
{
    QProcess sim;
    const QString port = StartSim(sim, simProgram,
                                  {QStringLiteral("--baud"), QStringLiteral("9600"), QStringLiteral("--reply-delay"),
                                   QString::number(ReplyDelayMs), QStringLiteral("--live")});
    if (port.isEmpty()) {
        std::fprintf(stderr, "qlm-sim did not start: %s\n", qPrintable(simProgram));
        return false;
    }
    Window window(port, QStringLiteral("нет модема"));
    TForm1& form = window.form;
    // The real clock, so ΔV/Δt runs as on a meter.
    form.Now = [] { return QDateTime::currentDateTime(); };
    auto* watch = form.findChild<LiveWatch*>();
    form.GroupBox6->findChild<QAction*>(QStringLiteral("actionWatch"))->trigger();
    // From the end of the first cycle, so the reconnect is not counted.
    QTest::qWaitFor([&] { return watch->Cycles() >= 1; }, 60000);
    const int first = watch->Cycles();
    const double cpuBefore = CpuSeconds();
    QElapsedTimer clock;
    clock.start();
    QTest::qWaitFor([&] { return watch->Cycles() >= first + cycles; }, 600000);
    const double wall = clock.nsecsElapsed() / 1e9;
    const double cpu = CpuSeconds() - cpuBefore;
    const int done = watch->Cycles() - first;
    watch->Stop();
    sim.terminate();
    sim.waitForFinished();

    const double cycle = wall / done;
    const double wire = 5 * ((RequestBytes + ReplyBytes) * ByteSeconds + ReplyDelayMs / 1000.0);
    const double quiet = 5 * QuietTicks * TickSeconds;
    std::printf("watch       | %d cycles | cycle %6.1f ms | wire %5.1f ms + quiet %5.1f ms | cycle/(wire + quiet) "
                "%.2f | CPU %.1f %% of wall\n",
                done, 1000 * cycle, 1000 * wire, 1000 * quiet, cycle / (wire + quiet), 100 * cpu / wall);
    std::fflush(stdout);
    if (!window.error.isEmpty())
        std::fprintf(stderr, "watch: error: %s\n", qUtf8Printable(window.error));
    return window.error.isEmpty() && done >= cycles;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QString simProgram = BenchSimProgram();
    int cycles = 50;
    QStringList chosen;
    const QStringList arguments = application.arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--sim") && i + 1 < arguments.size())
            simProgram = arguments[++i];
        else if (arguments[i] == QLatin1String("--cycles") && i + 1 < arguments.size())
            cycles = std::max(1, arguments[++i].toInt());
        else
            chosen.append(arguments[i]);
    }
    bool complete = true;
    if (chosen.isEmpty() || chosen.contains(QLatin1String("modem")))
        complete = RunModem(simProgram) && complete;
    if (chosen.isEmpty() || chosen.contains(QLatin1String("watch")))
        complete = RunWatch(simProgram, cycles) && complete;
    return complete ? 0 : 1;
}
