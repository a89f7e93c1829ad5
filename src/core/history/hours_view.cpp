/*
 * Reduces the answers of many reads to one entry per hour and direction, and finds the hours a
 * range lacks. HoursView sorts a copy of the answers, which puts those of one hour and direction
 * side by side, then folds each such run into one entry. MissingHours takes entries of that kind
 * and looks up the hours of the range among them.
 */
#include "hours_view.h"

#include <algorithm>
#include <tuple>

namespace {

// The first two fields form the groups and the other three rank the answers inside a group; the
// fold in HoursView relies on both.
auto Order(const HourAnswer& a)
{
    return std::make_tuple(a.point, a.reverse, a.readAtMs, a.readId, a.recordNo);
}

} // namespace

QList<HistoryHour> HoursView(const QList<HourAnswer>& answers)
{
    QList<HourAnswer> sorted = answers;
    std::sort(sorted.begin(), sorted.end(), [](const HourAnswer& a, const HourAnswer& b) { return Order(a) < Order(b); });

    QList<HistoryHour> hours;
    for (qsizetype first = 0; first < sorted.size();) {
        qsizetype end = first;
        while (end < sorted.size() && sorted[end].point == sorted[first].point
               && sorted[end].reverse == sorted[first].reverse)
            ++end;
        HistoryHour hour;
        hour.point = sorted[first].point;
        hour.reverse = sorted[first].reverse;
        // Oldest to latest: a later answer takes the value, a different one
        // raises the flag.
        for (qsizetype i = first; i < end; ++i) {
            const HourAnswer& answer = sorted[i];
            // An answer without a volume leaves the earlier one standing, so an hour's volume and
            // operating time can come from different reads.
            if (answer.volume) {
                // Each value is compared with the one before it, and the flag is never lowered: 5,
                // 6, 5 ends as 5 with a conflict.
                if (hour.volume && *hour.volume != *answer.volume)
                    hour.conflict = true;
                hour.volume = answer.volume;
                hour.volumeRead = answer.readId;
                hour.readAtMs = std::max(hour.readAtMs, answer.readAtMs);
            }
            if (answer.operatingMinutes) {
                if (hour.operatingMinutes && *hour.operatingMinutes != *answer.operatingMinutes)
                    hour.conflict = true;
                hour.operatingMinutes = answer.operatingMinutes;
                hour.timeRead = answer.readId;
                hour.readAtMs = std::max(hour.readAtMs, answer.readAtMs);
            }
        }
        if (hour.volume || hour.operatingMinutes)
            hours.append(hour);
        first = end;
    }
    return hours;
}

QList<HourPoint> MissingHours(const QList<HistoryHour>& hours, bool reverse, HourPoint from, HourPoint to)
{
    QList<HourPoint> held;
    for (const HistoryHour& hour : hours)
        if (hour.reverse == reverse)
            held.append(hour.point);
    // The binary search below needs ascending order, whatever order the caller's hours are in.
    std::sort(held.begin(), held.end());
    QList<HourPoint> missing;
    for (HourPoint point = from; point <= to; ++point)
        if (!std::binary_search(held.cbegin(), held.cend(), point))
            missing.append(point);
    return missing;
}
