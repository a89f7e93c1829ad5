#include "batch_run.h"

#include "cli/batch_summary.h"
#include "export/delimited_text.h"
#include "form1.h"
#include "headless_read.h"
#include "phonebook/phonebook_file.h"
#include "protocol/dial_text.h"
#include "progress.h"
#include "save_file.h"
#include "qlm_error.h"
#include "table_export.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int UsageExitCode = 2;

// One meter of a batch: the key of its summary line, and how it is reached.
struct BatchTarget {
    QString key;
    int address;
    QString link;
    QString refused; // why its phone book entry cannot be dialled: it is not called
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

bool IsModeText(const QString& entry)
{
    return entry == DirectLinkText || entry == GprsLinkText || entry == QStringLiteral("модем GPRS");
}

// The calls of the phone book: the program's own (as the window loaded it)
// or the file given. Empty entries and the link modes are no numbers; a
// number listed twice is called once. A note after the number stands next
// to it in the summary. An entry that cannot be dialled stays in the batch,
// refused with its message, so the summary says why it was not read.
QList<BatchTarget> PhoneBookTargets(const ReadCommand& line, TForm1& form)
{
    QStringList entries;
    if (line.phoneBookFile.isEmpty()) {
        for (int i = 2; i < form.telefon->count(); ++i)
            entries.append(form.telefon->itemText(i));
    } else {
        QFile file(line.phoneBookFile);
        if (!file.open(QIODevice::ReadOnly))
            throw UsageError(QStringLiteral("--phonebook %1: %2").arg(line.phoneBookFile, file.errorString()));
        entries = DecodePhoneBook(file.readAll());
    }
    QList<BatchTarget> targets;
    QStringList numbers;
    const auto known = [&](const QString& key) {
        return std::any_of(targets.cbegin(), targets.cend(), [&](const BatchTarget& t) { return t.key == key; });
    };
    for (const QString& entry : entries) {
        if (entry.trimmed().isEmpty() || IsModeText(entry))
            continue;
        const DialText dial = ParseDialText(entry);
        if (!dial.Dialable()) {
            if (!known(entry.trimmed()))
                targets.append({entry.trimmed(), line.address, entry, dial.error});
            continue;
        }
        const QString key = dial.note.isEmpty() ? dial.number : dial.number + QLatin1Char(' ') + dial.note;
        if (numbers.contains(dial.number) || known(key))
            continue;
        numbers.append(dial.number);
        targets.append({key, line.address, dial.number, {}});
    }
    if (targets.isEmpty())
        throw UsageError(QStringLiteral("--phonebook: the phone book holds no number"));
    return targets;
}

QList<BatchTarget> TargetsOf(const ReadCommand& line, TForm1& form)
{
    if (line.phoneBook)
        return PhoneBookTargets(line, form);
    QList<BatchTarget> targets;
    for (const int address : line.addresses)
        targets.append({QString::number(address), address, line.link, {}});
    return targets;
}

MeterReadRequest RequestOf(const ReadCommand& line, const BatchTarget& target)
{
    MeterReadRequest request;
    request.port = line.port;
    request.link = target.link;
    request.address = target.address;
    request.reverse = line.reverse;
    request.period = line.period;
    request.stopWhenSilent = true;
    return request;
}

// The summary of a batch, rewritten whole after every meter so an
// interruption never leaves half a line.
class Summary {
public:
    Summary(QString path, const QList<BatchTarget>& targets) : path_(std::move(path))
    {
        for (const BatchTarget& target : targets)
            order_.append(target.key);
    }

    void Load()
    {
        QFile file(path_);
        if (file.open(QIODevice::ReadOnly))
            previous_ = ParseSummary(file.readAll());
        // Lines of meters this run does not reach stay as they were.
        for (auto line = previous_.cbegin(); line != previous_.cend(); ++line) {
            if (order_.contains(line.key()))
                Keep(line.key(), line.value());
        }
    }
    // The line a resumed batch keeps for a meter whose file is there.
    const QStringList* Previous(const QString& key) const
    {
        const auto line = previous_.constFind(key);
        return line == previous_.cend() ? nullptr : &*line;
    }
    void Keep(const QString& key, const QStringList& fields)
    {
        QStringList quoted;
        for (const QString& field : fields)
            quoted.append(CsvField(field));
        lines_.insert(key, quoted.join(QLatin1Char(',')).toUtf8() + "\r\n");
    }
    void Add(const MeterOutcome& outcome) { lines_.insert(outcome.target, SummaryLine(outcome)); }
    void Write() const
    {
        QList<QByteArray> lines;
        for (const QString& key : order_) {
            if (lines_.contains(key))
                lines.append(lines_.value(key));
        }
        SaveFileAtomically(path_, SummaryFile(lines));
    }

private:
    QString path_;
    QStringList order_;
    QMap<QString, QStringList> previous_;
    QHash<QString, QByteArray> lines_;
};

constexpr int SummaryStatusField = 2;
constexpr int SummarySerialField = 1;

} // namespace

int RunRead(const ReadCommand& line, HeadlessWindow& window, Progress& progress)
{
    MeterReadRequest request;
    request.port = line.port;
    request.link = line.link;
    request.address = line.address;
    request.reverse = line.reverse;
    request.period = line.period;
    progress.MeterStarted(0, 1, QString::number(line.address));
    const MeterReadResult result = window.Read(request);
    progress.MeterEnded(result.outcome);

    bool written = true;
    if (result.hasTable) {
        try {
            const QByteArray csv = TableCsv(window.Form());
            if (line.csvFile.isEmpty()) {
                std::fwrite(csv.constData(), 1, std::size_t(csv.size()), stdout);
                std::fflush(stdout);
            } else {
                SaveFileAtomically(line.csvFile, csv);
            }
            if (!line.pdfFile.isEmpty())
                WriteReportPdf(window.Form(), line.pdfFile);
        } catch (const QlmError& error) {
            Complain(progress, ErrorText(error));
            written = false;
        }
    }
    window.HangUp();
    return ExitCodeOf(window.Interrupted(), result.lineFailed, written && FullyRead(result.outcome));
}

int RunBatch(const ReadCommand& line, HeadlessWindow& window, Progress& progress)
{
    QList<BatchTarget> targets;
    try {
        targets = TargetsOf(line, window.Form());
    } catch (const UsageError& error) {
        Complain(progress, error.message());
        return UsageExitCode;
    }
    const QDir out(line.outDir);
    if (!QDir().mkpath(line.outDir)) {
        Complain(progress, QStringLiteral("--out %1: the folder cannot be made").arg(line.outDir));
        return UsageExitCode;
    }

    Summary summary(out.filePath(QStringLiteral("summary.csv")), targets);
    if (line.resume)
        summary.Load();
    bool allRead = true;
    bool lineFailed = false;
    bool fileFailed = false;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        const BatchTarget& target = targets[i];
        QCoreApplication::processEvents(); // a Ctrl+C between two meters
        if (window.Interrupted())
            break;
        progress.MeterStarted(int(i), int(targets.size()), target.key);

        if (const QStringList* before = line.resume ? summary.Previous(target.key) : nullptr) {
            // A meter read whole or in part before is not read again; one
            // whose read was interrupted, or that left no table, is.
            const QString file = MeterFileName(before->value(SummarySerialField), line.period);
            if (!file.isEmpty() && before->value(SummaryStatusField) != StatusInterrupted && out.exists(file)) {
                summary.Keep(target.key, *before);
                allRead = allRead && before->value(SummaryStatusField) == StatusOk;
                progress.MeterSkipped(target.key, file);
                continue;
            }
        }

        MeterReadResult result;
        if (target.refused.isEmpty())
            result = window.Read(RequestOf(line, target));
        else
            result.outcome.failure = target.refused; // nothing is dialled
        MeterOutcome& outcome = result.outcome;
        outcome.target = target.key;
        try {
            const QString file = MeterFileName(outcome.serial, line.period);
            if (result.hasTable && !file.isEmpty() && !result.lineFailed)
                SaveFileAtomically(out.filePath(file), TableCsv(window.Form()));
        } catch (const QlmError& error) {
            Complain(progress, ErrorText(error));
            outcome.failure = ErrorText(error);
            fileFailed = true;
        }
        progress.MeterEnded(outcome);
        summary.Add(outcome);
        try {
            summary.Write();
        } catch (const QlmError& error) {
            Complain(progress, ErrorText(error));
            fileFailed = true;
        }
        allRead = allRead && FullyRead(outcome);
        if (result.lineFailed) {
            lineFailed = true;
            break;
        }
        if (line.phoneBook)
            window.HangUp(); // every call ends before the next is dialled
        if (fileFailed || window.Interrupted())
            break;
    }
    window.HangUp();
    return ExitCodeOf(window.Interrupted(), lineFailed, allRead && !fileFailed);
}
