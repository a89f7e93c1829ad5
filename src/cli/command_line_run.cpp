#include "command_line_run.h"

#include "batch_run.h"
#include "cli/command_line.h"
#include "headless_read.h"
#include "interrupt_watch.h"
#include "progress.h"

#include <QApplication>

#include <cstdio>

namespace {

constexpr int UsageExitCode = 2;

// The platform's notes about the window that is never shown (it cannot be
// raised, it has no keyboard) are no news on a terminal; the program's own
// traces (qlm.*) and every error still are.
void QuietPlatformMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const bool ours = context.category && QByteArray(context.category).startsWith("qlm");
    if (!ours && (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg))
        return;
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

QStringList ArgumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

int RunCommandLine(int argc, char* argv[])
{
    CommandLine line;
    try {
        line = ParseCommandLine(ArgumentsOf(argc, argv));
    } catch (const UsageError& error) {
        std::fprintf(stderr, "qlm-stat: %s (see qlm-stat --help)\n", qUtf8Printable(error.message()));
        return UsageExitCode;
    }
    if (line.help) {
        std::fputs(qUtf8Printable(CommandLineHelp()), stdout);
        return 0;
    }

    // No window is ever shown: no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietPlatformMessages);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qlm-stat"));

    Progress progress;
    HeadlessWindow window([&progress](const QString& text) {
        progress.Break();
        std::fprintf(stderr, "qlm-stat: %s\n", qUtf8Printable(QString(text).replace(QLatin1Char('\n'), QLatin1String(": "))));
        std::fflush(stderr);
    });
    InterruptWatch interrupt([&window] { window.Interrupt(); });
    window.OnRecord = [&progress](int record, int asked, const QString& label) { progress.Record(record, asked, label); };
    return line.command == CommandLine::Command::Read ? RunRead(line, window, progress)
                                                      : RunBatch(line, window, progress);
}

int PrintHelp()
{
    std::fputs("Usage: qlm-stat              the window\n"
               "       qlm-stat read ...     one meter without the window\n"
               "       qlm-stat batch ...    a bus or a phone book without the window\n\n",
               stdout);
    std::fputs(qUtf8Printable(CommandLineHelp()), stdout);
    return 0;
}
