#include "command_line_run.h"

#include "archive/present_hour.h"
#include "batch_run.h"
#include "cli/read_command.h"
#include "cli/usage_error.h"
#include "font_substitution.h"
#include "line_pool.h"
#include "line_reader.h"
#include "interrupt_watch.h"
#include "output_clash.h"
#include "progress.h"
#include "qt_translations.h"
#include "read_keeping.h"
#include "trace_tag.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <csignal>
#include <memory>
#include <cstdio>

namespace {

// The platform's notes (of the offscreen platform a PDF is drawn on) are no
// news on a terminal; the program's own traces (qlm.*) and every error still are.
void QuietPlatformMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const bool ours = context.category && QByteArray(context.category).startsWith("qlm");
    if (!ours && (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg))
        return;
    const QString tag = TraceTag();
    std::fprintf(stderr, "%s\n", qUtf8Printable(tag.isEmpty() ? text : QLatin1Char('[') + tag + QStringLiteral("] ") + text));
}

// Why the outputs of a read cannot be written as asked: one would replace
// another or the history the read is kept in. Empty when they can.
QString ReadOutputClash(const ReadCommand& line, const std::optional<HistoryLocation>& history)
{
    QList<NamedFile> outputs;
    if (!line.csvFile.isEmpty())
        outputs.append({QStringLiteral("--csv"), line.csvFile});
    if (!line.xlsxFile.isEmpty())
        outputs.append({QStringLiteral("--xlsx"), line.xlsxFile});
    if (!line.pdfFile.isEmpty())
        outputs.append({QStringLiteral("--pdf"), line.pdfFile});
    QList<NamedFile> guarded;
    if (history && history->kind == HistoryLocation::Kind::SQLite)
        guarded = HistoryFilesOf(history->file);
    return OutputClash(outputs, guarded);
}

// A batch on several lines: a reader on each, in threads of their own.
int RunOnLines(const ReadCommand& line, Progress& progress)
{
    LinePool pool(int(line.ports.size()), 6, line.phoneBook);
    InterruptWatch interrupt([&pool](int number) { pool.Interrupt(number); });
    const QString notYet = PeriodNotStartedMessage(line.period.start, line.period.dayMode ? line.period.hour : 0,
                                                   pool.Now());
    if (!notYet.isEmpty()) {
        std::fprintf(stderr, "qlm-stat: %s\n", qUtf8Printable(notYet));
        return UsageExitCode;
    }
    return RunBatch(line, pool, progress);
}

} // namespace

int RunCommandLine(int argc, char* argv[], const ReadCommand& line)
{
    qInstallMessageHandler(QuietPlatformMessages);
    // A file that outgrows the user's size limit is a failed write to
    // report, not a reason to die with the read half saved.
    std::signal(SIGXFSZ, SIG_IGN);
    // The reads need no display, no fonts and no printers. Only a report's
    // PDF is drawn, on the offscreen platform, whatever the environment names;
    // Qt cannot make that application after another, so it is chosen here.
    std::unique_ptr<QCoreApplication> application;
    if (line.pdfFile.isEmpty()) {
        application = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
        UseTahomaSubstitute();
    }
    QCoreApplication::setApplicationName(QStringLiteral("qlm-stat"));
    LoadQtTranslations(*application, QLocale::system()); // the system's reasons in the user's language
    // A --database that names no usable history, and an output that would
    // replace another or the history, are usage errors, told before any
    // line is opened.
    try {
        const QString clash = ReadOutputClash(line, CommandLineHistoryLocation(line));
        if (!clash.isEmpty())
            throw UsageError(clash);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "qlm-stat: %s\n", qUtf8Printable(error.message()));
        return UsageExitCode;
    }

    Progress progress;
    if (line.command == ReadCommand::Command::Batch && line.ports.size() > 1)
        return RunOnLines(line, progress);
    LineReader reader([&progress](const QString& text) {
        progress.Break();
        std::fprintf(stderr, "qlm-stat: %s\n", qUtf8Printable(QString(text).replace(QLatin1Char('\n'), QLatin1String(": "))));
        std::fflush(stderr);
    });
    InterruptWatch interrupt([&reader](int number) { reader.Interrupt(number); });
    reader.OnRecord = [&progress](int record, int asked, const QString& label) { progress.Record(record, asked, label); };
    // A period not yet in the archive would read the same hours of a year
    // before: refused as the window refuses it, as a usage error.
    const QString notYet = PeriodNotStartedMessage(line.period.start, line.period.dayMode ? line.period.hour : 0,
                                                   reader.Now());
    if (!notYet.isEmpty()) {
        std::fprintf(stderr, "qlm-stat: %s\n", qUtf8Printable(notYet));
        return UsageExitCode;
    }
    return line.command == ReadCommand::Command::Read ? RunRead(line, reader, progress)
                                                      : RunBatch(line, reader, progress);
}
