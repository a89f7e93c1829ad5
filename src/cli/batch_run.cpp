#include "batch_run.h"

#include "cli/cli_text.h"
#include "cli/batch_files.h"
#include "cli/batch_summary.h"
#include "export/read_outputs.h"
#include "folder_lock.h"
#include "line_pool.h"
#include "line_reader.h"
#include "output_file.h"
#include "period_summary.h"
#include "phonebook/phonebook_file.h"
#include "phonebook_location.h"
#include "protocol/dial_text.h"
#include "progress.h"
#include "qlm_error.h"
#include "read_keeping.h"
#include "table_export.h"
#include "table_workbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// One meter of a batch: the key of its summary line, how it is reached,
// and what names its file when its serial number cannot.
struct BatchTarget {
    QString key;
    int address;
    LinkChoice link;
    QString place;
    QString refused; // why its phone book entry cannot be dialled: it is not called
    int line = -1;   // the only line (its position) that reads it; -1: any line
    // Later phone book entries of the same number (with other notes): not
    // called again, each gets a line repeating this call's outcome.
    QStringList sameNumber = {};
};

void Complain(Progress& progress, const QString& text)
{
    progress.Break();
    std::fprintf(stderr, "qlm-stat: %s\n", qUtf8Printable(QString(text).replace(QLatin1Char('\n'), QLatin1String(": "))));
    std::fflush(stderr);
}

QString ErrorText(const QlmError& error)
{
    return error.detail().isEmpty() ? error.message() : error.message() + QStringLiteral(": ") + error.detail();
}

// The calls of the phone book: the program's own (as the window loaded it)
// or the file given. Empty entries and the link modes are no numbers; a
// number listed twice is called once, and an entry that repeats it with
// another note gets a summary line of its own that says so. A note after
// the number stands next to it in the summary. An entry that cannot be dialled stays in the batch,
// refused with its message, so the summary says why it was not read.
QList<BatchTarget> PhoneBookTargets(const ReadCommand& line)
{
    QStringList entries;
    if (line.phoneBookFile.isEmpty()) {
        // The program's own, as the window lists it; a first run has none yet.
        QFile file(PhoneBookPath());
        if (file.open(QIODevice::ReadOnly))
            entries = PhoneBookListEntries(DecodePhoneBook(file.readAll()));
        else if (file.exists())
            throw UsageError(QStringLiteral("--phonebook %1: %2").arg(file.fileName(), file.errorString()));
    } else {
        QFile file(line.phoneBookFile);
        if (!file.open(QIODevice::ReadOnly))
            throw UsageError(QStringLiteral("--phonebook %1: %2").arg(line.phoneBookFile, file.errorString()));
        entries = DecodePhoneBook(file.readAll());
    }
    QList<BatchTarget> targets;
    QHash<QString, qsizetype> firstOfNumber;
    const auto known = [&](const QString& key) {
        return std::any_of(targets.cbegin(), targets.cend(), [&](const BatchTarget& t) {
            return t.key == key || t.sameNumber.contains(key);
        });
    };
    for (const QString& entry : entries) {
        if (entry.trimmed().isEmpty() || IsLinkModeText(entry))
            continue;
        const LinkChoice link = LinkChoiceOf(entry);
        const DialText& dial = link.dial;
        if (!dial.Dialable()) {
            if (!known(entry.trimmed()))
                targets.append({entry.trimmed(), line.address, link, NumberTag(entry.trimmed()), dial.error});
            continue;
        }
        const QString key = dial.note.isEmpty() ? dial.number : dial.number + QLatin1Char(' ') + dial.note;
        if (known(key))
            continue;
        if (const auto first = firstOfNumber.constFind(dial.number); first != firstOfNumber.cend()) {
            targets[*first].sameNumber.append(key);
            continue;
        }
        firstOfNumber.insert(dial.number, targets.size());
        targets.append({key, line.address, LinkChoiceOf(dial.number), NumberTag(dial.number), {}});
    }
    if (targets.isEmpty())
        throw UsageError(CliText("usage", "--phonebook: the phone book holds no number"));
    return targets;
}

QList<BatchTarget> TargetsOf(const ReadCommand& line)
{
    if (line.phoneBook)
        return PhoneBookTargets(line);
    QList<BatchTarget> targets;
    for (const int address : line.addresses)
        targets.append({QString::number(address), address, line.link, AddressTag(address), {}});
    return targets;
}

MeterReadRequest RequestOf(const ReadCommand& line, const BatchTarget& target, const LineAddress& port)
{
    MeterReadRequest request;
    request.port = port;
    request.link = target.link;
    request.address = target.address;
    request.reverse = line.reverse;
    request.period = line.period;
    request.stopWhenSilent = true;
    request.waitMs = line.waitMs;
    request.verify = line.verify;
    request.redials = line.redials;
    request.connectTimeoutMs = line.connectTimeoutMs;
    request.serial = line.serial;
    return request;
}

// How a batch went so far: what its exit code is made of.
struct BatchTally {
    bool allRead = true;
    bool lineFailed = false;
    bool fileFailed = false;
    bool notKept = false;
};

// A read's table, as CSV or as a workbook; never through a symbolic link.
void WriteTable(const QString& path, TableFormat format, const ArchiveReadResult& read,
                CsvDialect dialect = CsvDialect::Rfc4180)
{
    if (format == TableFormat::Csv) {
        WriteOutputFile(path, TableCsvOf(read.read, dialect));
        return;
    }
    if (!IsStreamOutput(path))
        RefuseLink(path);
    SaveWorkbook(path, TableSheetOf(read.read, read.identity.serialText));
}

QString NothingAnsweredFilesMessage()
{
    return QStringLiteral("QLM не ответил ни на одну запись: таблица и отчет не записаны");
}

// Reports a file that could not be written; false then.
bool Written(Progress& progress, const std::function<void()>& write, QString* failure = nullptr)
{
    try {
        write();
        return true;
    } catch (const QlmError& error) {
        Complain(progress, ErrorText(error));
        if (failure)
            *failure = ErrorText(error);
        return false;
    }
}

// The folder is made, kept for this batch alone, and can take files; its
// summary is no link. Raises QlmError naming what is wrong.
void PrepareFolder(const ReadCommand& line, FolderLock& lock, const QString& summaryPath)
{
    if (!QDir().mkpath(line.outDir))
        throw UsageError(CliText("usage", "--out %1: the folder cannot be made").arg(line.outDir));
    if (!lock.TryLock())
        throw UsageError(CliText("usage", "--out %1: another batch is writing into this folder (%2)")
                             .arg(line.outDir, QDir::toNativeSeparators(lock.Path())));
    CheckFolderWritable(line.outDir);
    RefuseLink(summaryPath);
}

QStringList KeysOf(const QList<BatchTarget>& targets)
{
    QStringList keys;
    for (const BatchTarget& target : targets)
        keys << target.key << target.sameNumber;
    return keys;
}

// The line of an earlier run a resumed batch keeps for a meter: its own read
// of this period and direction ended by itself and left its table here, and
// the present, if it cut that read short, has not moved on since. Null when
// the meter is to be read again.
const QStringList* FinishedBefore(const ReadCommand& line, const PeriodSummary& summary, const BatchTarget& target,
                                  const QDir& out, const QDateTime& now)
{
    const QStringList* before = summary.Previous(target.key);
    const QString file = before ? FinishedFileOf(*before) : QString();
    if (file.isEmpty() || !IsPlainFile(out.filePath(file)))
        return nullptr;
    if (PresentMovedOn(*before, summary.Period(), line.period.dayMode, now))
        return nullptr;
    return before;
}

bool KeptFromBefore(const ReadCommand& line, PeriodSummary& summary, const BatchTarget& target, const QDir& out,
                    const QDateTime& now, BatchTally& tally, Progress& progress)
{
    const QStringList* before = FinishedBefore(line, summary, target, out, now);
    if (!before)
        return false;
    summary.Keep(*before);
    tally.allRead = tally.allRead && before->value(StatusField) == StatusOk;
    progress.MeterSkipped(target.key, before->value(FileField));
    return true;
}

// The table of a read, under the meter's own name.
void SaveTable(const ReadCommand& line, const BatchTarget& target, const PeriodSummary& summary, const QDir& out,
               const ArchiveReadResult& read, MeterOutcome& outcome, BatchTally& tally, Progress& progress)
{
    const QString file = MeterFileName(outcome.serial, target.place, line.period, line.reverse,
                                       summary.FilesOfOthers(target.key), line.format);
    QString failure;
    if (Written(progress, [&] { WriteTable(out.filePath(file), line.format, read, line.csvDialect); }, &failure)) {
        outcome.file = file;
    } else {
        outcome.failure = failure;
        tally.fileFailed = true;
    }
}

// Keeps the read in the history; tells why it could not and gives that, or nothing.
QString KeepRead(CommandLineHistory& history, const MeterReadResult& result, Progress& progress)
{
    const QString notKept = history.Keep(result);
    if (!notKept.isEmpty())
        Complain(progress, NotKeptMessage(notKept));
    return notKept;
}

// A meter's line of the summary, and the same for each phone book entry
// that repeats its number (read once, under the first).
void AddToSummary(PeriodSummary& summary, const BatchTarget& target, const MeterOutcome& outcome)
{
    summary.Add(outcome);
    for (const QString& entry : target.sameNumber) {
        MeterOutcome same = outcome;
        same.target = entry;
        same.sameNumberAs = target.key;
        summary.Add(same);
    }
}

// After a meter's read: keeps it, writes its table and the summary. False
// when the batch cannot go on on this line: the line or the summary failed.
bool EndOne(const ReadCommand& line, const BatchTarget& target, MeterReadResult& result, PeriodSummary& summary,
            const QDir& out, CommandLineHistory& history, BatchTally& tally, Progress& progress)
{
    MeterOutcome& outcome = result.outcome;
    outcome.target = target.key;
    // A meter that answered no record, or not its serial number ("нет
    // ответа"), has no table worth a file: a resumed batch asks it again.
    if (result.hasTable && outcome.answered > 0 && !outcome.serial.isEmpty())
        SaveTable(line, target, summary, out, result.read, outcome, tally, progress);
    if (target.refused.isEmpty())
        outcome.notKept = KeepRead(history, result, progress);
    tally.notKept = tally.notKept || !outcome.notKept.isEmpty();
    progress.MeterEnded(outcome);
    AddToSummary(summary, target, outcome);
    const bool summaryWritten = Written(progress, [&] { summary.Write(); });
    tally.fileFailed = tally.fileFailed || !summaryWritten;
    tally.allRead = tally.allRead && FullyRead(outcome);
    tally.lineFailed = tally.lineFailed || result.lineFailed;
    return summaryWritten && !result.lineFailed;
}

// A phone book entry that cannot be dialled is not called: its summary line says why.
MeterReadResult RefusedResult(const BatchTarget& target)
{
    MeterReadResult result;
    result.outcome.failure = target.refused;
    return result;
}

// Every port a bus of its own: each address on each, known by its port and
// address, its file named by the port's position where the address names it.
QList<BatchTarget> BusTargetsOf(const ReadCommand& line)
{
    QList<BatchTarget> targets;
    for (int port = 0; port < int(line.ports.size()); ++port) {
        for (const int address : line.addresses) {
            targets.append({line.ports[port].Text() + QLatin1Char(':') + QString::number(address), address, line.link,
                            QStringLiteral("p%1_").arg(port + 1) + AddressTag(address), {}, port});
        }
    }
    return targets;
}

// Every meter no line took gets its line, "не опрошен" and why: its line
// (or the last line, for a meter any line could read) was lost or could not
// be opened, or the run was stopped first. A meter a resumed batch had read
// before keeps the line it had.
void SayNotReached(const ReadCommand& line, const QList<BatchTarget>& targets, const QList<bool>& taken,
                   PeriodSummary& summary, const QDir& out, LinePool& pool, const std::vector<QString>& lineEnd,
                   const QString& lastLineEnd, const std::vector<Progress*>& lineProgress, Progress& progress,
                   BatchTally& tally)
{
    bool added = false;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        const BatchTarget& target = targets[i];
        if (taken[i])
            continue;
        if (line.resume && FinishedBefore(line, summary, target, out, pool.Now())) {
            tally.allRead = tally.allRead && summary.Previous(target.key)->value(StatusField) == StatusOk;
            continue;
        }
        QString reason = target.line >= 0 ? lineEnd[std::size_t(target.line)] : lastLineEnd;
        if (reason.isEmpty())
            reason = pool.Interrupted() ? StoppedBeforeText : LineLostBeforeText;
        // A bus's meter is told on its line's progress, any other on the run's.
        Progress& its = target.line >= 0 ? *lineProgress[std::size_t(target.line)] : progress;
        its.MeterStarted(int(i), int(targets.size()), target.key);
        its.MeterNotReached(target.key, reason);
        const MeterOutcome outcome = NotReachedOutcome(target.key, reason, PeriodRecordCount(line.period));
        AddToSummary(summary, target, outcome);
        tally.allRead = false;
        added = true;
    }
    if (added)
        tally.fileFailed = !Written(progress, [&] { summary.Write(); }) || tally.fileFailed;
}

} // namespace

int RunRead(const ReadCommand& line, LineReader& window, Progress& progress)
{
    std::optional<HistoryLocation> location;
    try {
        location = CommandLineHistoryLocation(line);
    } catch (const UsageError& error) {
        Complain(progress, error.message());
        return UsageExitCode;
    }
    CommandLineHistory history(location, line.dbTimeoutSeconds);
    MeterReadRequest request;
    request.port = line.port;
    request.link = line.link;
    request.address = line.address;
    request.reverse = line.reverse;
    request.period = line.period;
    request.waitMs = line.waitMs;
    request.verify = line.verify;
    request.redials = line.redials;
    request.connectTimeoutMs = line.connectTimeoutMs;
    request.serial = line.serial;
    progress.MeterStarted(0, 1, QString::number(line.address));
    const MeterReadResult result = window.Read(request);
    progress.MeterEnded(result.outcome);

    // Each file on its own: one that fails keeps no other from being written.
    // Cleared zeros are no measurement: a read the meter answered no record
    // of writes nothing.
    bool written = true;
    if (result.hasTable && result.outcome.answered > 0) {
        const QByteArray csv = TableCsvOf(result.read.read, line.csvDialect);
        if (line.csvFile.isEmpty()) {
            std::fwrite(csv.constData(), 1, std::size_t(csv.size()), stdout);
            std::fflush(stdout);
        } else {
            written = Written(progress, [&] { WriteOutputFile(line.csvFile, csv); });
        }
        if (!line.pdfFile.isEmpty())
            written = Written(progress, [&] { WriteReportPdf(result.read, line.pdfFile); }) && written;
        if (!line.xlsxFile.isEmpty())
            written = Written(progress, [&] { WriteTable(line.xlsxFile, TableFormat::Xlsx, result.read); }) && written;
    } else if (!result.lineFailed && !result.otherMeter) {
        Complain(progress, NothingAnsweredFilesMessage());
    }
    // The call ends before the history is written: another program's lock
    // on it never keeps a modem call up.
    window.HangUp();
    const bool kept = KeepRead(history, result, progress).isEmpty();
    QCoreApplication::processEvents(); // a signal that came while the history waited
    return ExitCodeOf(window.Signal(), result.lineFailed, !written, !kept, FullyRead(result.outcome));
}

int RunBatch(const ReadCommand& line, LineReader& window, Progress& progress)
{
    LinePool pool(window, line.phoneBook);
    return RunBatch(line, pool, progress);
}

int RunBatch(const ReadCommand& line, LinePool& pool, Progress& progress)
{
    // One line reads the batch's meters in their order, as the summary lists
    // them; several read them at once.
    const bool severalLines = pool.Lines() > 1;
    QList<BatchTarget> targets;
    std::optional<HistoryLocation> location;
    try {
        location = CommandLineHistoryLocation(line);
        targets = severalLines && !line.phoneBook ? BusTargetsOf(line) : TargetsOf(line);
    } catch (const UsageError& error) {
        Complain(progress, error.message());
        return UsageExitCode;
    }
    CommandLineHistory history(location, line.dbTimeoutSeconds);
    const QDir out(line.outDir);
    const QString summaryPath = out.filePath(SummaryFileName(line.period, line.reverse));
    FolderLock lock(line.outDir);
    PeriodSummary summary(summaryPath, KeysOf(targets), SummaryPeriodOf(line.period, line.reverse));
    if (severalLines)
        summary.OrderByEnd();
    try {
        // All before the line is opened: nothing is read in vain.
        PrepareFolder(line, lock, summaryPath);
        if (line.resume)
            summary.Load();
    } catch (const QlmError& error) {
        Complain(progress, ErrorText(error));
        return UsageExitCode;
    }

    // Each of several lines' progress is tagged with the line; the run's own,
    // and a line alone, go untagged.
    std::vector<std::unique_ptr<Progress>> taggedProgress;
    std::vector<Progress*> lineProgress{&progress};
    if (severalLines) {
        lineProgress.clear();
        for (int i = 0; i < pool.Lines(); ++i) {
            taggedProgress.push_back(std::make_unique<Progress>(stderr, LinePool::Tag(i), line.verbosity));
            lineProgress.push_back(taggedProgress.back().get());
        }
    }
    BatchTally tally;
    QList<bool> taken(targets.size(), false);
    // Why each line stopped taking meters before the batch was done, and
    // why the line that stopped last did.
    std::vector<QString> lineEnd(std::size_t(pool.Lines()));
    QString lastLineEnd;
    bool summaryFailed = false;
    LinePool::Hooks hooks;
    // The next meter nobody has taken that this line may read: a phone book's
    // numbers go to whichever modem is free, a bus's addresses stay on its port.
    hooks.next = [&](int lineIndex) -> std::optional<LineJob> {
        Progress& its = *lineProgress[std::size_t(lineIndex)];
        for (qsizetype i = 0; i < targets.size(); ++i) {
            const BatchTarget& target = targets[i];
            if (taken[i] || (target.line >= 0 && target.line != lineIndex))
                continue;
            pool.BetweenMeters(); // a signal between two meters
            if (pool.Interrupted() || summaryFailed)
                return std::nullopt;
            taken[i] = true;
            its.MeterStarted(int(i), int(targets.size()), target.key);
            if (line.resume && KeptFromBefore(line, summary, target, out, pool.Now(), tally, its))
                continue;
            if (!target.refused.isEmpty()) {
                MeterReadResult refused = RefusedResult(target);
                summaryFailed = !EndOne(line, target, refused, summary, out, history, tally, its);
                pool.BetweenMeters();
                continue;
            }
            return LineJob{RequestOf(line, target, line.ports[lineIndex]), int(i)};
        }
        return std::nullopt;
    };
    hooks.ended = [&](int lineIndex, const LineJob& job, const MeterReadResult& read) {
        // A meter its line never reached goes back to the batch: another
        // line may read it, or it is said unread when the lines are done.
        if (!read.outcome.notReached.isEmpty()) {
            taken[job.target] = false;
            lineEnd[std::size_t(lineIndex)] = lastLineEnd = read.outcome.notReached;
            tally.lineFailed = tally.lineFailed || read.lineFailed;
            return false;
        }
        MeterReadResult result = read;
        const bool goOn = EndOne(line, targets[job.target], result, summary, out, history, tally,
                                 *lineProgress[std::size_t(lineIndex)]);
        if (result.lineFailed)
            lineEnd[std::size_t(lineIndex)] = lastLineEnd = LineLostBeforeText;
        summaryFailed = summaryFailed || (!goOn && !result.lineFailed);
        pool.BetweenMeters(); // a signal that came while the history waited
        return goOn && !pool.Interrupted();
    };
    hooks.record = [&](int lineIndex, int record, int asked, const QString& label) {
        lineProgress[std::size_t(lineIndex)]->Record(record, asked, label);
    };
    hooks.error = [&](int lineIndex, const QString& text) { Complain(*lineProgress[std::size_t(lineIndex)], text); };
    hooks.notice = [&](int lineIndex, const QString& text) { lineProgress[std::size_t(lineIndex)]->Notice(text); };
    pool.Run(hooks);
    if (!summaryFailed)
        SayNotReached(line, targets, taken, summary, out, pool, lineEnd, lastLineEnd, lineProgress, progress, tally);
    return ExitCodeOf(pool.Signal(), tally.lineFailed, tally.fileFailed, tally.notKept, tally.allRead);
}
