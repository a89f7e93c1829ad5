/*
 * Finds the answered records of a read that cannot all be right together, and settles what
 * repeated answers to one request amount to. RecordsOutOfOrder cuts the read into runs and calls
 * LongestInOrder on each, first whole and then without one record at a time. Both rest on
 * RecordsContradict, which takes its time limits from HoursBetween. StandingAnswerOf works apart
 * from these, on answer texts alone.
 */
#include "archive/record_recheck.h"

#include "protocol/field_parse.h"

#include <algorithm>

int HoursBetween(const ReadRecord& earlier, const ReadRecord& later)
{
    return int(earlier.date.daysTo(later.date)) * 24 + later.hour - earlier.hour;
}

// The earlier record must come first, since a drop counts as a contradiction while equal counters
// do not. A volume field that is absent or gives no number counts as 0 here.
bool RecordsContradict(const ReadRecord& earlier, const ReadRecord& later, double pipeLimitPerHour)
{
    const auto volume = [](const ReadRecord& record) { return VolumeOf(record.volumeField.value_or(QString())).value_or(0); };
    if (volume(later) < volume(earlier))
        return true;
    if (pipeLimitPerHour > 0 && volume(later) - volume(earlier) > pipeLimitPerHour * HoursBetween(earlier, later))
        return true;
    const HoursMinutes before = ParseHoursMinutes(earlier.timeField.value_or(QString()));
    const HoursMinutes after = ParseHoursMinutes(later.timeField.value_or(QString()));
    const qint64 grown = (qint64(after.hours) * 60 + after.minutes) - (qint64(before.hours) * 60 + before.minutes);
    return grown < 0 || grown > qint64(HoursBetween(earlier, later)) * 60;
}

StandingAnswer StandingAnswerOf(const QList<std::optional<QString>>& answers)
{
    for (qsizetype i = 0; i < answers.size(); ++i) {
        for (qsizetype j = i + 1; j < answers.size(); ++j) {
            if (answers[i] && answers[j] && *answers[i] == *answers[j])
                return {false, answers[i]};
        }
    }
    // Unanswered requests match nothing but still count towards the three, so A, none, B leaves no
    // answer and asks no more.
    return {answers.size() < 3, std::nullopt};
}

namespace {

// The longest run, in order, among the records `run` (ascending) without
// `skipped` (-1: none).
int LongestInOrder(const ReadRecords& records, const QList<int>& run, int skipped, double pipeLimitPerHour)
{
    QList<int> longest(run.size(), 0);
    int best = 0;
    for (qsizetype j = 0; j < run.size(); ++j) {
        if (run[j] == skipped)
            continue;
        longest[j] = 1;
        for (qsizetype i = 0; i < j; ++i) {
            // Testing neighbours is enough: growth and hours both add up along the run, so if A
            // fits B and B fits C, A fits C.
            if (run[i] != skipped && longest[i] + 1 > longest[j]
                && !RecordsContradict(records[run[i]], records[run[j]], pipeLimitPerHour))
                longest[j] = longest[i] + 1;
        }
        best = std::max(best, longest[j]);
    }
    return best;
}

} // namespace

QList<int> RecordsOutOfOrder(const ReadRecords& records, const QList<bool>& confirmed, double pipeLimitPerHour)
{
    // The runs: a confirmed record out of order with the answered record
    // before it starts the next.
    QList<QList<int>> runs{{}};
    int previous = -1;
    for (int k = 0; k < int(records.size()); ++k) {
        if (!records[k].Answered())
            continue;
        if (previous >= 0 && confirmed.value(k)
            && RecordsContradict(records[previous], records[k], pipeLimitPerHour))
            runs.append(QList<int>{});
        runs.last().append(k);
        previous = k;
    }
    QList<int> outOfOrder;
    for (const QList<int>& run : runs) {
        const int longest = LongestInOrder(records, run, -1, pipeLimitPerHour);
        // With volumes 10, 90, 11, 12 the longest run is 3. Leaving out 90 still gives 3, so it is
        // doubted; leaving out 10 gives 2, so it stays.
        for (const int k : run) {
            // A record some longest run can do without is one to doubt.
            if (!confirmed.value(k) && LongestInOrder(records, run, k, pipeLimitPerHour) == longest)
                outOfOrder.append(k);
        }
    }
    return outOfOrder;
}
