#include "chart/consumption_figures.h"

#include "archive/row_texts.h"
#include "archive/span_text.h"
#include "chart/period_spans.h"
#include "number_text.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace {

QString Cell(const ChartTable& table, int row, int column)
{
    return table.rows.value(row).value(column);
}

std::optional<double> Number(const QString& text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// The moment a record stands for, on the meter's own clock with no clock
// changes; hour 24 of a day read is 00:00 of the next day.
QDateTime Moment(const ReadRecord& record)
{
    return QDateTime(record.date, QTime(0, 0), Qt::UTC).addSecs(qint64(record.hour) * 3600);
}

// An hour's record, as the table and the report name it.
QString Hour(int hour)
{
    return QStringLiteral("%1:59").arg(hour % 24, 2, 10, QLatin1Char('0'));
}

// A record as the table names it: its hour in a day read, its day in a
// month read.
QString RecordName(const ReadRecord& record, bool dayMode)
{
    return dayMode ? Hour(record.hour) : record.date.toString(QStringLiteral("dd-MM"));
}

QString Minutes(int minutes)
{
    const int size = qAbs(minutes);
    return QStringLiteral("%1%2 ч %3 мин")
        .arg(minutes < 0 ? QStringLiteral("-") : QString())
        .arg(size / 60)
        .arg(size % 60, 2, 10, QLatin1Char('0'));
}

QString Volume(double value)
{
    return FormatFixed(value, 0, 3);
}

} // namespace

std::optional<int> PeriodMinutes(const QString& text)
{
    return TimeDeltaMinutes(text);
}

ConsumptionFigures ComputeConsumptionFigures(const ChartTable& table)
{
    ConsumptionFigures figures;
    figures.dayRead = table.dayMode;
    const ReadRecords& records = table.records;
    const int count = int(records.size());
    figures.records = count;
    for (const ReadRecord& record : records)
        if (!record.Answered())
            ++figures.unanswered;

    // Bar i is table row i + 2: the period up to record i + 1. A change
    // measured over one record is its own bar; one measured across records
    // the meter left without a value is shared out over their bars.
    for (int k = 1; k < count; ++k) {
        ChartBar bar;
        bar.label = Cell(table, k + 1, 0).trimmed();
        bar.startHour = records[k - 1].hour % 24;
        figures.bars.append(bar);
    }
    const QList<std::optional<PeriodMeasure>> volumes = VolumeMeasures(records, table.rows);
    const QList<std::optional<PeriodMeasure>> times = TimeMeasures(records, table.rows);
    const auto measuredSpan = [](const std::optional<PeriodMeasure>& measure, int k) {
        return measure && measure->kind == FigureKind::Measured && measure->span >= 1 && measure->span <= k
                   ? measure->span
                   : 0;
    };
    bool stopsAtNight = false;
    double spreadVolume = 0;
    qint64 spreadDays = 0;
    for (int k = 1; k < count; ++k) {
        const int span = measuredSpan(volumes.value(k), k);
        const std::optional<double> change = span > 0 ? Number(PeriodNumberText(Cell(table, k + 1, 2))) : std::nullopt;
        if (change) {
            if (span == 1) {
                figures.bars[k - 1].volume = *change;
            } else {
                const ChartSpread spread{k - span, k - 1, span, *change, RecordName(records[k - span], table.dayMode),
                                         RecordName(records[k], table.dayMode)};
                const QList<double> shares = SpreadShares(records, k, span, *change);
                for (int j = 0; j < span; ++j) {
                    ChartBar& bar = figures.bars[k - span + j];
                    bar.volume = shares[j];
                    bar.spread = spread;
                }
                spreadVolume += *change;
                spreadDays += records[k - span].date.daysTo(records[k].date);
            }
            // No flow over a span that reaches into a night shows the water
            // stopped that night, however many hours the span covers.
            if (table.dayMode && *change <= 0) {
                const QDateTime end = Moment(records[k]);
                for (QDateTime hour = Moment(records[k - span]); hour < end; hour = hour.addSecs(3600))
                    stopsAtNight = stopsAtNight || hour.time().hour() < 6;
            }
        }

        const int timeSpan = measuredSpan(times.value(k), k);
        const std::optional<int> minutes =
            timeSpan > 0 ? PeriodMinutes(PeriodNumberText(Cell(table, k + 1, 5))) : std::nullopt;
        if (minutes) {
            const QList<double> shares = SpreadShares(records, k, timeSpan, *minutes / 60.0);
            for (int j = 0; j < timeSpan; ++j) {
                ChartBar& bar = figures.bars[k - timeSpan + j];
                bar.hours = shares[j];
                bar.hoursSpread = timeSpan > 1;
            }
        }
    }

    QList<int> night;
    for (int i = 0; i < figures.bars.size(); ++i) {
        ChartBar& bar = figures.bars[i];
        const qint64 step = StepSeconds(records, i + 1);
        if (bar.spread && step > 0)
            ++figures.spreadBars;
        if (bar.volume && !bar.spread && (!figures.largest || *bar.volume > *figures.bars[*figures.largest].volume))
            figures.largest = i;
        // Hour 24 and the next day's hour 0 are one archive slot: read
        // twice, the second reading spans no time at all.
        if (!table.dayMode || step != 3600 || bar.startHour >= 6)
            continue;
        ++figures.nightHours;
        bar.nightHour = bar.volume && !bar.spread;
        if (bar.nightHour)
            night.append(i);
    }
    figures.nightUnjudged = figures.nightHours - int(night.size());

    const int totalsRow = count + 1;
    figures.totalVolume = Cell(table, totalsRow, 2).trimmed();
    figures.totalMinutes = PeriodMinutes(Cell(table, totalsRow, 5));

    if (table.dayMode) {
        if (night.size() >= MinimumNightHours) {
            NightMinimum minimum{night.first(), !stopsAtNight};
            for (int i : night)
                if (*figures.bars[i].volume < *figures.bars[minimum.bar].volume)
                    minimum.bar = i;
            figures.night = minimum;
        }
    } else {
        // The totals measure from the read's base (its first record with a
        // volume answer) to its last record with a volume: the mean is over
        // the days between them, gaps included, less the spread days and
        // the volume shared out over them.
        int base = -1;
        int last = -1;
        for (int k = 0; k < count; ++k) {
            if (base < 0 && volumes.value(k))
                base = k;
            if (measuredSpan(volumes.value(k), k) > 0)
                last = k;
        }
        const std::optional<double> total = Number(figures.totalVolume);
        if (base >= 0 && last > base && total) {
            const qint64 days = records[base].date.daysTo(records[last].date) - spreadDays;
            if (days > 0)
                figures.dailyMean = (*total - spreadVolume) / double(days);
        }
    }
    return figures;
}

QString FiguresLine(const ConsumptionFigures& figures)
{
    QStringList parts;
    QString total = QStringLiteral("Итого: ") + figures.totalVolume + QStringLiteral(" м³");
    if (figures.unanswered > 0)
        total += QStringLiteral(" (неполные: QLM не ответил на %1 из %2 записей)").arg(figures.unanswered).arg(figures.records);
    if (figures.totalMinutes)
        total += QStringLiteral(", ") + Minutes(*figures.totalMinutes) + QStringLiteral(" работы");
    parts.append(total);
    // A figure that leaves the spread hours (days) out says how many.
    const QString leftOut = figures.spreadBars > 0 ? QStringLiteral(", без %1 %2 с разнесённым расходом")
                                                         .arg(figures.spreadBars)
                                                         .arg(SpanUnit(figures.dayRead))
                                                   : QString();
    if (figures.largest) {
        const ChartBar& bar = figures.bars[*figures.largest];
        parts.append(QStringLiteral("наибольший расход: ") + Volume(*bar.volume) + QStringLiteral(" м³ (") + bar.label
                     + QStringLiteral(")") + leftOut);
    }
    const QString unjudged = QStringLiteral("ночных ч без оценки: %1 из %2").arg(figures.nightUnjudged).arg(figures.nightHours);
    if (figures.night) {
        const ChartBar& bar = figures.bars[figures.night->bar];
        parts.append(QStringLiteral("ночной минимум: ") + Volume(*bar.volume) + QStringLiteral(" м³ в ")
                     + Hour(bar.startHour) + QStringLiteral("–") + Hour(bar.startHour + 1));
        if (figures.night->neverStopped)
            parts.append(QStringLiteral("расход не прекращался ночью"));
        if (figures.nightUnjudged > 0)
            parts.append(unjudged);
    } else if (figures.nightUnjudged > 0) {
        parts.append(QStringLiteral("ночной расход не проверен (") + unjudged + QStringLiteral(")"));
    }
    if (figures.dailyMean)
        parts.append(QStringLiteral("среднее за сутки: ") + Volume(*figures.dailyMean) + QStringLiteral(" м³") + leftOut);
    return parts.join(QStringLiteral("; "));
}

QString SpreadBarText(const ConsumptionFigures& figures, int bar)
{
    if (bar < 0 || bar >= figures.bars.size() || !figures.bars[bar].spread || !figures.bars[bar].volume)
        return {};
    const ChartSpread& spread = *figures.bars[bar].spread;
    return QStringLiteral("%1 м³ — доля от %2 м³ за %3 %4 с %5 по %6: между ними QLM не дал показаний")
        .arg(Volume(*figures.bars[bar].volume), Volume(spread.change))
        .arg(spread.records)
        .arg(SpanUnit(figures.dayRead), spread.from, spread.to);
}

QString ChartWindowTitle(const QString& serialBoxText, const QString& periodFromText, const QString& periodToText)
{
    return QStringLiteral("График расхода № %1, %2 – %3")
        .arg(serialBoxText.trimmed(), periodFromText.trimmed(), periodToText.trimmed());
}
