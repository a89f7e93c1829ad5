#include "command_line_run.h"

#include "archive/present_hour.h"
#include "batch_run.h"
#include "cli/read_command.h"
#include "command_line.h"
#include "form1.h"
#include "headless_read.h"
#include "interrupt_watch.h"
#include "progress.h"
#include "qt_translations.h"
#include "read_keeping.h"

#include <QApplication>

#include <csignal>
#include <cstdio>

namespace {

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

} // namespace

int RunCommandLine(int argc, char* argv[], const ReadCommand& line)
{
    // No window is ever shown: no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietPlatformMessages);
    // A file that outgrows the user's size limit is a failed write to
    // report, not a reason to die with the read half saved.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qlm-stat"));
    LoadQtTranslations(application, QLocale::system()); // the system's reasons in the user's language
    // A --database that names no usable history is a usage error, told
    // before any line is opened.
    try {
        CommandLineHistoryLocation(line);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "qlm-stat: %s\n", qUtf8Printable(error.message()));
        return UsageExitCode;
    }

    Progress progress;
    HeadlessWindow window([&progress](const QString& text) {
        progress.Break();
        std::fprintf(stderr, "qlm-stat: %s\n", qUtf8Printable(QString(text).replace(QLatin1Char('\n'), QLatin1String(": "))));
        std::fflush(stderr);
    });
    InterruptWatch interrupt([&window](int number) { window.Interrupt(number); });
    window.OnRecord = [&progress](int record, int asked, const QString& label) { progress.Record(record, asked, label); };
    // A period not yet in the archive would read the same hours of a year
    // before: refused as the window refuses it, as a usage error.
    const QString notYet = PeriodNotStartedMessage(line.period.start, line.period.dayMode ? line.period.hour : 0,
                                                   window.Form().Now());
    if (!notYet.isEmpty()) {
        std::fprintf(stderr, "qlm-stat: %s\n", qUtf8Printable(notYet));
        return UsageExitCode;
    }
    return line.command == ReadCommand::Command::Read ? RunRead(line, window, progress)
                                                      : RunBatch(line, window, progress);
}
