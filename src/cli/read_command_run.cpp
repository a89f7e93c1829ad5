#include "read_command_run.h"

#include "archive/present_hour.h"
#include "batch_run.h"
#include "cli/read_command.h"
#include "cli/usage_error.h"
#include "interrupt_watch.h"
#include "line_pool.h"
#include "line_reader.h"
#include "modem_listener.h"
#include "modem_listening.h"
#include "qlm_error.h"
#include "output_clash.h"
#include "progress.h"
#include "read_keeping.h"

#include <cstdio>
#include <memory>

namespace {

void Complain(const QString& text)
{
    std::fprintf(stderr, "qlm-stat: %s\n", qUtf8Printable(text));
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

// A --database that names no usable history, and an output that would
// replace another or the history, are usage errors, told before any line
// is opened. False then.
bool OutputsUsable(const ReadCommand& line)
{
    try {
        const QString clash = ReadOutputClash(line, CommandLineHistoryLocation(line));
        if (!clash.isEmpty())
            throw UsageError(clash);
    } catch (const UsageError& error) {
        Complain(error.message());
        return false;
    }
    return true;
}

// A period not yet in the archive would read the same hours of a year
// before, one older than its year the hours of this year: refused as the
// window refuses it, as a usage error. False then.
bool PeriodInArchive(const ReadCommand& line, const QDateTime& now)
{
    const QString outside =
        PeriodOutsideArchiveMessage(line.period.start, line.period.dayMode ? line.period.hour : 0, now);
    if (outside.isEmpty())
        return true;
    Complain(outside);
    return false;
}

// The reader of a line the run reads alone: its errors and records go to
// standard error, between the progress lines.
std::unique_ptr<LineReader> TerminalReader(Progress& progress)
{
    auto reader = std::make_unique<LineReader>([&progress](const QString& text) {
        progress.Break();
        Complain(QString(text).replace(QLatin1Char('\n'), QLatin1String(": ")));
        std::fflush(stderr);
    });
    reader->OnRecord = [&progress](int record, int asked, const QString& label) { progress.Record(record, asked, label); };
    reader->OnNotice = [&progress](const QString& text) { progress.Notice(text); };
    return reader;
}

// A line that cannot be opened: exit 3. False then.
bool Listening(const ReadCommand& line, Progress& progress, std::unique_ptr<ModemListener>& listener)
{
    try {
        listener = StartListening(line.listen, [&progress](const QString& text) {
            progress.Break();
            Complain(QStringLiteral("listen: ") + text);
            std::fflush(stderr);
        });
    } catch (const QlmError& error) {
        Complain(QString(error.fullText()).replace(QLatin1Char('\n'), QLatin1String(": ")));
        return false;
    }
    return true;
}

constexpr int kLineFailedExitCode = 3;

} // namespace

int RunReadCommand(const ReadCommand& line)
{
    if (!OutputsUsable(line))
        return UsageExitCode;
    Progress progress(stderr, line.verbosity);
    std::unique_ptr<ModemListener> listener;
    const std::unique_ptr<LineReader> reader = TerminalReader(progress);
    InterruptWatch interrupt([&reader, &listener](int number) {
        reader->Interrupt(number);
        if (listener)
            listener->StopWaiting();
    });
    if (!PeriodInArchive(line, reader->Now()))
        return UsageExitCode;
    if (!Listening(line, progress, listener))
        return kLineFailedExitCode;
    return RunRead(line, *reader, progress);
}

int RunBatchCommand(const ReadCommand& line)
{
    if (!OutputsUsable(line))
        return UsageExitCode;
    Progress progress(stderr, line.verbosity);
    // A line alone is read as a read is, by a reader of the run's own;
    // several lines each by a reader of the pool's, in a thread of its own.
    std::unique_ptr<LineReader> reader;
    std::unique_ptr<LinePool> pool;
    if (line.ports.size() > 1) {
        pool = std::make_unique<LinePool>(int(line.ports.size()), 6, line.phoneBook);
        pool->SetConnectionsPerEndpoint(line.maxConnections);
    } else {
        reader = TerminalReader(progress);
        pool = std::make_unique<LinePool>(*reader, line.phoneBook);
    }
    std::unique_ptr<ModemListener> listener;
    InterruptWatch interrupt([&pool, &listener](int number) {
        pool->Interrupt(number);
        if (listener)
            listener->StopWaiting();
    });
    if (!PeriodInArchive(line, pool->Now()))
        return UsageExitCode;
    if (!Listening(line, progress, listener))
        return kLineFailedExitCode;
    return RunBatch(line, *pool, progress);
}
