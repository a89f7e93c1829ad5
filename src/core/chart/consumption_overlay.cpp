/*
 * Shifts the hours of a read to an earlier period and works out from the history what was consumed
 * between them. OverlayHours gives the shifted hours, ComputeOverlay turns them and the history
 * view into bars, a total and a list of gaps, and OverlayDifferenceText words the result beside
 * the read's own total. The hours must stay in the order of the records, because bars come from
 * neighbours in that list and the total from its two ends.
 */
#include "chart/consumption_overlay.h"

#include "history/hours_calendar.h"
#include "number_text.h"

#include <QHash>
#include <QLocale>

#include <cmath>

namespace {

// Only the start moves by the calendar. Qt cuts a day that the target month lacks to its last one,
// so 31 March 2014 less a month is 28 February, and 29 February less a year is 28 February.
QDate OtherStart(QDate start, bool dayRead, OverlayPeriod period)
{
    switch (period) {
    case OverlayPeriod::Previous:
        return dayRead ? start.addDays(-1) : start.addMonths(-1);
    case OverlayPeriod::WeekBefore:
        return start.addDays(-7);
    case OverlayPeriod::YearBefore:
        return start.addYears(-1);
    }
    return start;
}

QString Volume(double value)
{
    return FormatFixed(value, 0, 3);
}

} // namespace

QList<OverlayPeriod> OverlayChoices(bool dayRead)
{
    if (dayRead)
        return {OverlayPeriod::Previous, OverlayPeriod::WeekBefore, OverlayPeriod::YearBefore};
    return {OverlayPeriod::Previous, OverlayPeriod::YearBefore};
}

QString OverlayName(OverlayPeriod period, bool dayRead)
{
    switch (period) {
    case OverlayPeriod::Previous:
        return dayRead ? QStringLiteral("предыдущие сутки") : QStringLiteral("предыдущий месяц");
    case OverlayPeriod::WeekBefore:
        return QStringLiteral("сутки неделей раньше");
    case OverlayPeriod::YearBefore:
        return dayRead ? QStringLiteral("сутки годом раньше") : QStringLiteral("месяц годом раньше");
    }
    return {};
}

QList<HourPoint> OverlayHours(const ReadRecords& records, bool dayRead, OverlayPeriod period)
{
    QList<HourPoint> hours;
    if (records.isEmpty())
        return hours;
    // The read's records keep their distances from its first one: hours in
    // a day read, whole days at the same hour in a month read.
    const ReadRecord& first = records.first();
    const HourPoint from = HourPointOf(first.date, first.hour);
    const HourPoint otherFrom = HourPointOf(OtherStart(first.date, dayRead, period), first.hour);
    // The distances hold even where the months differ in length: a read from 1 March to 1 April
    // 2014 spans 31 days, so over the month before it runs from 1 February to 4 March.
    for (const ReadRecord& record : records)
        hours.append(otherFrom + (HourPointOf(record.date, record.hour) - from));
    return hours;
}

ConsumptionOverlay ComputeOverlay(const QList<HourPoint>& hours, const QList<HistoryHour>& view, bool reverse,
                                  const QString& name)
{
    ConsumptionOverlay overlay;
    overlay.name = name;
    if (hours.isEmpty())
        return overlay;
    overlay.start = DateOfPoint(hours.first());
    QHash<HourPoint, double> volumes;
    // Hours of the other direction or without a volume stay out of the table and so count as
    // missing below; a point that occurs twice keeps the later volume.
    for (const HistoryHour& hour : view)
        if (hour.reverse == reverse && hour.volume)
            volumes.insert(hour.point, *hour.volume);
    const auto volumeAt = [&](HourPoint point) -> std::optional<double> {
        const auto found = volumes.constFind(point);
        return found == volumes.cend() ? std::nullopt : std::optional<double>(*found);
    };
    // A bar needs both of its ends. Volumes of 100.0, 100.4, none and 101.0 give the bars 0.4,
    // empty and empty, yet a total of 1.0, since the total looks at the ends alone. Empty bars are
    // appended too, or later bars would slip to the wrong record.
    for (qsizetype k = 0; k < hours.size(); ++k) {
        const std::optional<double> volume = volumeAt(hours[k]);
        if (!volume)
            overlay.missing.append(hours[k]);
        if (k == 0)
            continue;
        const std::optional<double> before = volumeAt(hours[k - 1]);
        overlay.bars.append(volume && before ? std::optional<double>(*volume - *before) : std::nullopt);
    }
    const std::optional<double> first = volumeAt(hours.first());
    const std::optional<double> last = volumeAt(hours.last());
    if (first && last)
        overlay.total = *last - *first;
    return overlay;
}

QString OverlayDifferenceText(const ConsumptionFigures& current, const ConsumptionOverlay& overlay)
{
    QString text = QStringLiteral("%1 (с %2): ").arg(overlay.name, overlay.start.toString(QStringLiteral("dd.MM.yyyy")));
    bool isNumber = false;
    const double read = QLocale::c().toDouble(current.totalVolume, &isNumber);
    if (!overlay.total) {
        text += QStringLiteral("в журнале нет начала или конца периода, разница не посчитана");
    } else if (!isNumber) {
        text += Volume(*overlay.total) + QStringLiteral(" м³; у этого чтения нет итога, разница не посчитана");
    } else {
        const double difference = read - *overlay.total;
        text += QStringLiteral("%1 м³, это чтение %2 м³: ").arg(Volume(*overlay.total), Volume(read));
        // Half of the last decimal shown: a smaller difference would print as 0.000.
        if (std::abs(difference) < 0.0005) {
            text += QStringLiteral("столько же");
        } else {
            text += difference > 0 ? QStringLiteral("больше на ") : QStringLiteral("меньше на ");
            text += Volume(std::abs(difference)) + QStringLiteral(" м³");
            // A percentage needs a base above zero: 0.950 over 9.500 gives +10.0 %, while a total
            // of 0 would divide by zero.
            if (*overlay.total > 0)
                text += QStringLiteral(" (%1%2 %)")
                            .arg(difference > 0 ? QStringLiteral("+") : QStringLiteral("-"))
                            .arg(FormatFixed(std::abs(difference) / *overlay.total * 100.0, 0, 1));
        }
        if (current.unanswered > 0)
            text += QStringLiteral("; итоги этого чтения неполные");
    }
    if (!overlay.missing.isEmpty())
        text += QStringLiteral(". В журнале нет %1 ч: %2").arg(overlay.missing.size()).arg(HourSpansText(overlay.missing));
    return text;
}
