/*
 * Merges the summary lines of an earlier run with those of the meters read now, and rewrites the
 * whole file from them. Load comes before the first Add, because Keep would put an old line over a
 * newer one. What Load read stays unchanged in previous_, while lines_ holds what Write puts out,
 * in the sequence of order_.
 */
#include "period_summary.h"

#include "output_file.h"
#include "qlm_error.h"

#include <QDir>
#include <QFile>

PeriodSummary::PeriodSummary(QString path, QStringList order, SummaryPeriod period)
    : path_(std::move(path)), order_(std::move(order)), period_(std::move(period))
{
}

void PeriodSummary::Load()
{
    if (!QFile::exists(path_))
        return;
    RefuseLink(path_);
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Не удалось прочитать файл \"%1\"").arg(QDir::toNativeSeparators(path_)),
                        file.errorString());
    previous_ = ParseSummary(file.readAll());
    // Meters this run does not reach (it is interrupted) keep their lines.
    for (auto line = previous_.cbegin(); line != previous_.cend(); ++line) {
        // A target outside this batch gets no line in the new file, but stays in previous_, so
        // FilesOfOthers still reports its file.
        if (order_.contains(line.key()))
            Keep(line.value());
    }
}

const QStringList* PeriodSummary::Previous(const QString& target) const
{
    const auto line = previous_.constFind(target);
    return line == previous_.cend() ? nullptr : &*line;
}

void PeriodSummary::Keep(const QStringList& fields)
{
    lines_.insert(fields.value(TargetField), fields);
}

void PeriodSummary::Add(const MeterOutcome& outcome)
{
    if (orderByEnd_) {
        // Moving the target to the end also keeps it there once. With A, B, C, when B ends and
        // then A, order_ becomes C, B, A, and Write gives B, A until C has a line.
        order_.removeAll(outcome.target);
        order_.append(outcome.target);
    }
    lines_.insert(outcome.target, SummaryFields(outcome, period_));
}

QSet<QString> PeriodSummary::FilesOfOthers(const QString& target) const
{
    QSet<QString> files;
    for (const QStringList& line : previous_) {
        if (line.value(TargetField) != target && !line.value(FileField).isEmpty())
            files.insert(line.value(FileField));
    }
    for (const QStringList& line : lines_) {
        if (line.value(TargetField) != target && !line.value(FileField).isEmpty())
            files.insert(line.value(FileField));
    }
    return files;
}

void PeriodSummary::Write() const
{
    QList<QStringList> lines;
    for (const QString& target : order_) {
        if (lines_.contains(target))
            lines.append(lines_.value(target));
    }
    WriteOutputFile(path_, SummaryFile(lines));
}
