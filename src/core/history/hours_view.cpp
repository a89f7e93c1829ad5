/*
 * Folds the records of many reads into one entry per hour and direction. HoursView sorts the
 * records by hour and age, goes through them grouped by read to find the spans around unanswered
 * requests, then merges each run of equal hour and direction into one HistoryHour. The spans are
 * stored by a record's place in the sorted list, so that list must not be reordered between the
 * two passes. MissingHours works on a finished view.
 */
#include "hours_view.h"

#include <algorithm>
#include <numeric>
#include <tuple>
#include <vector>

namespace {

// The sort key puts records of the same hour and direction side by side, oldest read first, which
// lets HoursView merge a run with "the last one wins". Forward comes before reverse because false
// sorts before true.
auto Order(const HourAnswer& a)
{
    return std::make_tuple(a.point, a.reverse, a.readAtMs, a.readId, a.recordNo);
}

// An answered value that is no measurement, such as a volume of 0, is treated like no answer at
// all.
std::optional<double> VolumeOf(const HourAnswer& answer)
{
    return answer.volume && IsVolumeValue(*answer.volume) ? answer.volume : std::nullopt;
}

std::optional<int> MinutesOf(const HourAnswer& answer)
{
    return answer.operatingMinutes && IsMinutesValue(*answer.operatingMinutes) ? answer.operatingMinutes : std::nullopt;
}

// Walks one read's records in order (`order` holds their places in
// `answers`) and gives each record without a value the span between the
// read's answered records around it.
template <typename T, typename ValueOf>
void SpansOfRead(const QList<HourAnswer>& answers, const std::vector<qsizetype>& order, std::size_t first,
                 std::size_t end, ValueOf valueOf, std::vector<std::optional<CounterSpan<T>>>& spans)
{
    // Requests ahead of the read's first value get no span, as there is nothing to measure from;
    // those after its last value stay in `waiting` and get none either.
    std::optional<qsizetype> before; // the last record with a value
    std::vector<qsizetype> waiting;  // records without one since then
    for (std::size_t i = first; i < end; ++i) {
        const qsizetype at = order[i];
        const std::optional<T> value = valueOf(answers[at]);
        if (!value) {
            if (before)
                waiting.push_back(at);
            continue;
        }
        if (before && !waiting.empty()) {
            // With 10.0 at 02:59, nothing at 03:59 and 04:59, and 12.8 at 05:59, both empty
            // records get the span 02:59 to 05:59 with a change of 2.8 and Hours() of 3. `before`
            // is only set to a record with a value, so the dereference holds.
            const CounterSpan<T> span{answers[*before].point, answers[at].point, T(*value - *valueOf(answers[*before])),
                                      answers[at].readId};
            for (const qsizetype w : waiting)
                spans[std::size_t(w)] = span;
        }
        waiting.clear();
        before = at;
    }
}

} // namespace

bool IsVolumeValue(double volume)
{
    // NaN fails this comparison too, so it counts as no value.
    return volume > 0;
}

bool IsMinutesValue(int minutes)
{
    return minutes >= 1;
}

QList<HistoryHour> HoursView(const QList<HourAnswer>& answers)
{
    QList<HourAnswer> sorted = answers;
    std::sort(sorted.begin(), sorted.end(), [](const HourAnswer& a, const HourAnswer& b) { return Order(a) < Order(b); });

    // Each read's records in their order, for the spans of the hours it
    // asked without a value.
    std::vector<qsizetype> byRead(std::size_t(sorted.size()));
    std::iota(byRead.begin(), byRead.end(), qsizetype(0));
    // Direction is part of the key so that a span never subtracts a forward counter from a reverse
    // one.
    std::sort(byRead.begin(), byRead.end(), [&](qsizetype a, qsizetype b) {
        return std::make_tuple(sorted[a].readId, sorted[a].reverse, sorted[a].recordNo)
               < std::make_tuple(sorted[b].readId, sorted[b].reverse, sorted[b].recordNo);
    });
    // Indexed by the place in `sorted`, not by the place in `byRead`, so that the merge below can
    // look spans up with its own index.
    std::vector<std::optional<CounterSpan<double>>> volumeSpans(byRead.size());
    std::vector<std::optional<CounterSpan<int>>> timeSpans(byRead.size());
    for (std::size_t first = 0; first < byRead.size();) {
        std::size_t end = first;
        while (end < byRead.size() && sorted[byRead[end]].readId == sorted[byRead[first]].readId
               && sorted[byRead[end]].reverse == sorted[byRead[first]].reverse)
            ++end;
        SpansOfRead<double>(sorted, byRead, first, end, VolumeOf, volumeSpans);
        SpansOfRead<int>(sorted, byRead, first, end, MinutesOf, timeSpans);
        first = end;
    }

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
        // raises the flag; a later read's span replaces an older one's.
        for (qsizetype i = first; i < end; ++i) {
            const HourAnswer& answer = sorted[i];
            if (const std::optional<double> volume = VolumeOf(answer)) {
                // Each value is compared with the one before it, and the flag is never lowered:
                // answers 10, 12, 10 end as 10 with a conflict. Two records of one read can raise
                // it as well.
                if (hour.volume && *hour.volume != *volume)
                    hour.conflict = true;
                hour.volume = volume;
                hour.volumeRead = answer.readId;
                hour.readAtMs = std::max(hour.readAtMs, answer.readAtMs);
            } else if (volumeSpans[std::size_t(i)]) {
                hour.volumeSpan = volumeSpans[std::size_t(i)];
            }
            // Volume and time are merged independently, so one hour may take its volume from one
            // read and its time from another.
            if (const std::optional<int> minutes = MinutesOf(answer)) {
                if (hour.operatingMinutes && *hour.operatingMinutes != *minutes)
                    hour.conflict = true;
                hour.operatingMinutes = minutes;
                hour.timeRead = answer.readId;
                hour.readAtMs = std::max(hour.readAtMs, answer.readAtMs);
            } else if (timeSpans[std::size_t(i)]) {
                hour.timeSpan = timeSpans[std::size_t(i)];
            }
        }
        // A value some read answered stands; a span only speaks for an
        // hour without one.
        if (hour.volume)
            hour.volumeSpan.reset();
        if (hour.operatingMinutes)
            hour.timeSpan.reset();
        // No value set the time, so it comes from the last record of the run, which the sort made
        // the latest read that asked.
        if (!hour.Held())
            hour.readAtMs = sorted[end - 1].readAtMs;
        hours.append(hour);
        first = end;
    }
    return hours;
}

// An hour absent from the view counts as missing just like one asked in vain; an hour with a
// conflict counts as held. The result is empty when `from` is after `to`.
QList<HourPoint> MissingHours(const QList<HistoryHour>& hours, bool reverse, HourPoint from, HourPoint to)
{
    QList<HourPoint> held;
    for (const HistoryHour& hour : hours)
        if (hour.reverse == reverse && hour.Held())
            held.append(hour.point);
    // The binary search below needs ascending order, and `hours` may come in any order.
    std::sort(held.begin(), held.end());
    QList<HourPoint> missing;
    for (HourPoint point = from; point <= to; ++point)
        if (!std::binary_search(held.cbegin(), held.cend(), point))
            missing.append(point);
    return missing;
}
