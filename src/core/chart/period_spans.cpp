#include "chart/period_spans.h"

#include "archive/row_texts.h"
#include "archive/span_text.h"
#include "number_text.h"

namespace {

QString Cell(const QList<QStringList>& rows, int row, int column)
{
    return rows.value(row).value(column);
}

QDateTime Moment(const ReadRecord& record)
{
    return QDateTime(record.date, QTime(0, 0), Qt::UTC).addSecs(qint64(record.hour) * 3600);
}

// The measures of one half of the records. `figure` gives a record's own
// figures where it has them; `answered` and `gaveValue` read the flags and
// the cell where it has none, as the read's statistics did: the first
// answer is the base, an answer with a value is measured from the base
// before it and becomes the base, an answer without one leaves it.
template <typename Figure, typename Answered, typename GaveValue>
QList<std::optional<PeriodMeasure>> Measures(const ReadRecords& records, const QList<QStringList>& rows, int column,
                                             Figure figure, Answered answered, GaveValue gaveValue)
{
    QList<std::optional<PeriodMeasure>> measures;
    std::optional<int> base;
    for (int k = 0; k < int(records.size()); ++k) {
        const ReadRecord& record = records[k];
        std::optional<PeriodMeasure> measure;
        if (const auto own = figure(record)) {
            measure = PeriodMeasure{own->kind, own->span};
        } else if (record.positioned && answered(record)) {
            const QString cell = Cell(rows, k + 1, column);
            if (!base)
                measure = PeriodMeasure{FigureKind::Base, 0};
            else if (gaveValue(cell))
                measure = PeriodMeasure{FigureKind::Measured, k - *base};
            else
                measure = PeriodMeasure{FigureKind::NoValue, 0};
            // A cell that names its span was written by the read that knew it.
            const int named = SplitSpannedCell(cell).span;
            if (measure->kind == FigureKind::Measured && named > 1)
                measure->span = named;
        }
        if (measure && measure->kind != FigureKind::NoValue)
            base = k;
        measures.append(measure);
    }
    return measures;
}

} // namespace

QString PeriodNumberText(const QString& cell)
{
    return SplitSpannedCell(cell).number;
}

QList<std::optional<PeriodMeasure>> VolumeMeasures(const ReadRecords& records, const QList<QStringList>& rows)
{
    // An answer without a volume leaves the bare "%f" zero in the cell.
    return Measures(
        records, rows, 2, [](const ReadRecord& record) { return record.volume; },
        [](const ReadRecord& record) { return record.volumeAnswered; },
        [](const QString& cell) { return PeriodNumberText(cell) != FormatFloat(0); });
}

QList<std::optional<PeriodMeasure>> TimeMeasures(const ReadRecords& records, const QList<QStringList>& rows)
{
    // An answer without a time leaves "0.0", which is no period.
    return Measures(
        records, rows, 5, [](const ReadRecord& record) { return record.operatingTime; },
        [](const ReadRecord& record) { return record.timeAnswered; },
        [](const QString& cell) { return TimeDeltaMinutes(PeriodNumberText(cell)).has_value(); });
}

qint64 StepSeconds(const ReadRecords& records, int k)
{
    if (k < 1 || k >= int(records.size()))
        return 0;
    return Moment(records[k - 1]).secsTo(Moment(records[k]));
}

QList<double> SpreadShares(const ReadRecords& records, int last, int span, double change)
{
    QList<double> shares;
    if (span < 1)
        return shares;
    qint64 total = 0;
    for (int k = last - span + 1; k <= last; ++k)
        total += std::max<qint64>(StepSeconds(records, k), 0);
    for (int k = last - span + 1; k <= last; ++k)
        shares.append(total > 0 ? change * double(std::max<qint64>(StepSeconds(records, k), 0)) / double(total)
                                : change / span);
    return shares;
}
