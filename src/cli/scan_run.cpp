/*
 * Scans one line for meters, prints those found and turns the outcome into an exit code, where a
 * signal outranks a line failure and that outranks an empty result.
 */
#include "scan_run.h"

#include "cli/scan_command.h"
#include "interrupt_watch.h"
#include "line_scan.h"
#include "meter_engine.h"
#include "qlm_error.h"

#include <cstdio>

namespace {

constexpr int LineFailedExitCode = 3;

void Complain(const QString& text)
{
    std::fprintf(stderr, "qlm-stat: %s\n", qUtf8Printable(text));
    std::fflush(stderr);
}

} // namespace

int RunScanCommand(const ScanCommand& command)
{
    MeterEngine engine;
    LineScan scan(engine);
    int signal = 0;
    // Declared after engine, scan and signal, so it is destroyed before what its handler uses. The
    // first signal is kept for the exit code; each one stops the scan.
    InterruptWatch interrupt([&](int number) {
        if (signal == 0)
            signal = number;
        scan.Stop();
    });
    const LineScanResult result = scan.Run({command.port, command.link, 1, command.waitMs});
    // The line is left as Disconnect leaves it; a line already gone needs nothing.
    try {
        engine.HangUp();
    } catch (const QlmError&) {
    }
    // Meters found before a stop or a failure are printed too.
    for (const ScannedMeter& meter : result.meters)
        std::printf("%s\n", qUtf8Printable(ScanLine(meter.address, meter.serialText, meter.diameterText)));
    std::fflush(stdout);

    const bool stoppedBySignal = signal != 0;
    if (result.failure != ReadFailure::None && result.failure != ReadFailure::DialCancelled)
        Complain(QString(result.FailureText()).replace(QLatin1Char('\n'), QLatin1String(": ")));
    // SIGINT, number 2, gives 130.
    if (stoppedBySignal)
        return 128 + signal;
    if (result.failure == ReadFailure::PortFailed || result.failure == ReadFailure::LineLost)
        return LineFailedExitCode;
    if (result.meters.isEmpty()) {
        // A failure has had its own message above, except a cancelled dial, which ends with 1 and
        // no text.
        if (result.failure == ReadFailure::None)
            Complain(QStringLiteral("Ни один счётчик на линии не ответил"));
        return 1;
    }
    return 0;
}
