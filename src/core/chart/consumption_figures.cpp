#include "chart/consumption_figures.h"

#include "archive/row_texts.h"
#include "number_text.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace {

QString Cell(const ChartTable& table, int row, int column)
{
    return table.rows.value(row).value(column);
}

// A record's volume counts when the meter answered it with a number: an
// answer without one leaves the bare "%f" zero in column 2 and does not move
// the read's base.
bool GaveVolume(const ChartTable& table, int record)
{
    const QString text = Cell(table, record + 1, 2);
    return table.records[record].volumeAnswered && text != FormatFloat(0);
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
    const int records = int(table.records.size());
    figures.records = records;
    for (const ReadRecord& record : table.records)
        if (!record.Answered())
            ++figures.unanswered;

    // Bar i is table row i + 2: the period up to record i + 1. Its volume
    // runs from the last record before that gave one (the read's base moves
    // only with those), which is record i unless the meter missed it.
    std::optional<QDateTime> base;
    if (records > 0 && GaveVolume(table, 0))
        base = Moment(table.records[0]);
    QList<bool> stopsAtNight;
    for (int k = 1; k < records; ++k) {
        const int row = k + 1;
        const ReadRecord& from = table.records[k - 1];
        const ReadRecord& to = table.records[k];
        ChartBar bar;
        bar.label = Cell(table, row, 0).trimmed();
        if (GaveVolume(table, k))
            bar.volume = Number(Cell(table, row, 2));
        if (to.timeAnswered)
            if (const std::optional<int> minutes = PeriodMinutes(Cell(table, row, 5)))
                bar.hours = *minutes / 60.0;
        bar.startHour = from.hour % 24;
        bool stop = false;
        if (bar.volume && base) {
            const QDateTime end = Moment(to);
            // Hour 24 and the next day's hour 0 are one archive slot: read
            // twice, the second reading spans no time at all.
            bar.nightHour = table.dayMode && base->secsTo(end) == 3600 && bar.startHour < 6;
            // No flow over a span that reaches into a night shows the water
            // stopped that night, however many hours the span covers.
            if (*bar.volume <= 0)
                for (QDateTime hour = *base; hour < end; hour = hour.addSecs(3600))
                    stop = stop || hour.time().hour() < 6;
        }
        if (GaveVolume(table, k))
            base = Moment(to);
        stopsAtNight.append(stop);
        figures.bars.append(bar);
    }

    const int totalsRow = records + 1;
    figures.totalVolume = Cell(table, totalsRow, 2).trimmed();
    figures.totalMinutes = PeriodMinutes(Cell(table, totalsRow, 5));

    for (int i = 0; i < figures.bars.size(); ++i) {
        const std::optional<double>& volume = figures.bars[i].volume;
        if (volume && (!figures.largest || *volume > *figures.bars[*figures.largest].volume))
            figures.largest = i;
    }

    if (table.dayMode) {
        QList<int> night;
        for (int i = 0; i < figures.bars.size(); ++i)
            if (figures.bars[i].nightHour)
                night.append(i);
        if (night.size() >= MinimumNightHours) {
            NightMinimum minimum{night.first(), !stopsAtNight.contains(true)};
            for (int i : night)
                if (*figures.bars[i].volume < *figures.bars[minimum.bar].volume)
                    minimum.bar = i;
            figures.night = minimum;
        }
    } else {
        // The totals measure from the read's base (its first record with a
        // volume answer) to its last record with a volume: the mean is over
        // the days between them, gaps included.
        int base = -1;
        int last = -1;
        for (int k = 0; k < records; ++k) {
            if (base < 0 && table.records[k].volumeAnswered)
                base = k;
            if (GaveVolume(table, k))
                last = k;
        }
        const std::optional<double> total = Number(figures.totalVolume);
        if (base >= 0 && last > base && total) {
            const qint64 days = table.records[base].date.daysTo(table.records[last].date);
            if (days > 0)
                figures.dailyMean = *total / double(days);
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
    if (figures.largest) {
        const ChartBar& bar = figures.bars[*figures.largest];
        parts.append(QStringLiteral("наибольший расход: ") + Volume(*bar.volume) + QStringLiteral(" м³ (") + bar.label
                     + QStringLiteral(")"));
    }
    if (figures.night) {
        const ChartBar& bar = figures.bars[figures.night->bar];
        parts.append(QStringLiteral("ночной минимум: ") + Volume(*bar.volume) + QStringLiteral(" м³ в ")
                     + Hour(bar.startHour) + QStringLiteral("–") + Hour(bar.startHour + 1));
        if (figures.night->neverStopped)
            parts.append(QStringLiteral("расход не прекращался ночью"));
    }
    if (figures.dailyMean)
        parts.append(QStringLiteral("среднее за сутки: ") + Volume(*figures.dailyMean) + QStringLiteral(" м³"));
    return parts.join(QStringLiteral("; "));
}

QString ChartWindowTitle(const QString& serialBoxText, const QString& periodFromText, const QString& periodToText)
{
    return QStringLiteral("График расхода № %1, %2 – %3")
        .arg(serialBoxText.trimmed(), periodFromText.trimmed(), periodToText.trimmed());
}
