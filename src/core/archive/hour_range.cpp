/*
 * Steps and bounds a range by plain date and hour arithmetic, and refuses one that has no hours,
 * whose base record is older than the archive holds, or whose first hour is not over yet.
 */
#include "archive/hour_range.h"

#include "archive/present_hour.h"

RecordPlace NextHourPlace(RecordPlace place)
{
    if (place.hour + 1 >= 24)
        return {place.date.addDays(1), 0};
    return {place.date, place.hour + 1};
}

RecordPlace RangeBase(const HourRange& range)
{
    if (range.hour <= 0)
        return {range.date.addDays(-1), 23};
    return {range.date, range.hour - 1};
}

RecordPlace RangeLast(const HourRange& range)
{
    // Counted from midnight of the first day: hour 22 with 5 hours gives 26, which is hour 2 one
    // day on.
    const int last = range.hour + range.hours - 1;
    return {range.date.addDays(last / 24), last % 24};
}

QString RangeOutsideArchiveMessage(const HourRange& range, const QDateTime& now)
{
    if (range.hours <= 0 || !range.date.isValid() || range.hour < 0 || range.hour > 23)
        return QStringLiteral("Нет часов для чтения");
    const RecordPlace base = RangeBase(range);
    const QString tooOld = PeriodTooOldMessage(base.date, now);
    if (!tooOld.isEmpty())
        return tooOld;
    return PeriodNotStartedMessage(range.date, range.hour, now);
}
