// A 31-day month read (32 records) through the real window against the
// qlm-sim program at 9600 baud, in three set-ups side by side: a direct line
// whose meter answers after 5 ms and after 30 ms, and a GSM modem that
// connects after 8 s in front of a meter that answers after 300 ms. For each:
// the wall time of the read, the time the fixed waits of every exchange (and
// the dial's 2000 ticks and the pause after opening) would take, the wire
// limit (the bytes on the line at 10 bits each, plus the meter's and the
// modem's delays), and the CPU the program spends.
//   paced_read_bench [direct5|direct30|modem ...] [--sim PATH]
// BENCH_HIDDEN=1 leaves the window unshown, to see what painting costs.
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

#include <cstdio>

namespace {

constexpr double TickSeconds = 0.006;
constexpr double ByteSeconds = 10.0 / 9600;
constexpr int ReplyBytes = 11;             // the meter's number, 8 field bytes, CR LF
constexpr int ConnectBytes = 14;           // "CONNECT 9600" CR LF
constexpr int OpeningPauseTicks = 10;
constexpr int DialTicks = 2000;
constexpr int QuietTicks = 2;

struct Setup {
    const char* name;
    int replyDelayMs;
    int dialDelayMs; // -1: a direct line
};

const Setup Setups[] = {
    {"direct5", 5, -1},
    {"direct30", 30, -1},
    {"modem", 300, 8000},
};

struct LogCount {
    int meterRequests = 0;
    int requestBytes = 0;
};

LogCount CountLog(const QString& path)
{
    LogCount count;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return count;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith('#'))
            continue; // a spoiled answer, not a request
        const QByteArray bytes = QByteArray::fromHex(line);
        if (bytes.isEmpty())
            continue;
        count.requestBytes += int(bytes.size());
        if (quint8(bytes[0]) >= 0x80)
            ++count.meterRequests;
    }
    return count;
}

bool Run(const Setup& setup, const QString& simProgram)
{
    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("requests.log"));
    QStringList arguments{QStringLiteral("--log"), log, QStringLiteral("--baud"), QStringLiteral("9600"),
                          QStringLiteral("--reply-delay"), QString::number(setup.replyDelayMs)};
    const bool modem = setup.dialDelayMs >= 0;
    if (modem)
        arguments << QStringLiteral("--modem") << QStringLiteral("--dial-delay") << QString::number(setup.dialDelayMs);
    QProcess sim;
    const QString port = StartSim(sim, simProgram, arguments);
    if (port.isEmpty()) {
        std::fprintf(stderr, "qlm-sim did not start: %s\n", qPrintable(simProgram));
        return false;
    }

    TForm1 form;
    QString error;
    form.ShowErrorMessage = [&](const QString& text) { error = text; };
    // Long after the month read, so the read never stops at the present.
    form.Now = [] { return QDateTime(QDate(2015, 2, 15), QTime(12, 0)); };
    form.FormCreate();
    if (!qEnvironmentVariableIsSet("BENCH_HIDDEN"))
        form.show();
    form.cbPort->setEditText(port);
    if (modem)
        form.telefon->setEditText(QStringLiteral("89001234567"));
    form.DateTimePicker1->SetDate(QDate(2014, 10, 1));
    form.Guard([&] { form.DateTimePicker1CloseUp(); });

    const double cpuBefore = CpuSeconds();
    QElapsedTimer clock;
    clock.start();
    form.ButtonM->click();
    const double wall = clock.nsecsElapsed() / 1e9;
    const double cpu = CpuSeconds() - cpuBefore;
    int answered = 0;
    for (int row = 1; row <= 32; ++row)
        answered += form.StringGrid1->Cells(1, row) != QStringLiteral("0");
    sim.terminate();
    sim.waitForFinished();

    const LogCount count = CountLog(log);
    const int waitTicks = modem ? 150 : 10;
    const int exchanges = count.meterRequests;
    const double fixed = (exchanges * waitTicks + OpeningPauseTicks + (modem ? DialTicks : 0)) * TickSeconds;
    const int lineBytes = count.requestBytes + exchanges * ReplyBytes + (modem ? ConnectBytes : 0);
    const double wire = lineBytes * ByteSeconds + exchanges * setup.replyDelayMs / 1000.0
                        + (modem ? setup.dialDelayMs / 1000.0 : 0);
    const double quiet = exchanges * QuietTicks * TickSeconds;
    std::printf("%-8s  %2d of 32 records, %3d exchanges, %5d bytes on the line | wall %7.3f s | fixed waits %7.3f s "
                "(wall/fixed %.3f) | wire %7.3f s + quiet %5.3f s (wall/(1.3 wire + quiet) %.3f) | CPU %.2f %% of wall\n",
                setup.name, answered, exchanges, lineBytes, wall, fixed, wall / fixed, wire, quiet,
                wall / (1.3 * wire + quiet), 100 * cpu / wall);
    std::fflush(stdout);
    if (!error.isEmpty())
        std::fprintf(stderr, "%s: error: %s\n", setup.name, qUtf8Printable(error));
    return error.isEmpty() && answered == 32;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QString simProgram = BenchSimProgram();
    QStringList chosen;
    const QStringList arguments = application.arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--sim") && i + 1 < arguments.size())
            simProgram = arguments[++i];
        else
            chosen.append(arguments[i]);
    }
    bool complete = true;
    for (const Setup& setup : Setups) {
        if (chosen.isEmpty() || chosen.contains(QLatin1String(setup.name)))
            complete = Run(setup, simProgram) && complete;
    }
    return complete ? 0 : 1;
}
