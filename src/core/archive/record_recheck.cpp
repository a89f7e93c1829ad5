#include "archive/record_recheck.h"

#include "protocol/field_parse.h"

#include <algorithm>

int HoursBetween(const ReadRecord& earlier, const ReadRecord& later)
{
    return int(earlier.date.daysTo(later.date)) * 24 + later.hour - earlier.hour;
}

namespace {

// A record's counters as numbers, read from its fields once: a read of
// many hours compares every pair of its records.
struct Counters {
    float volume = 0; // as the meter keeps it, compared as the read's figures are
    qint64 minutes = 0;
    qint64 hour = 0; // hours from a fixed day, so that two subtract
};

Counters CountersOf(const ReadRecord& record)
{
    const HoursMinutes time = ParseHoursMinutes(record.timeField.value_or(QString()));
    return {VolumeOf(record.volumeField.value_or(QString())).value_or(0), qint64(time.hours) * 60 + time.minutes,
            record.date.toJulianDay() * 24 + record.hour};
}

bool CountersContradict(const Counters& earlier, const Counters& later, double pipeLimitPerHour)
{
    const int hours = int(later.hour - earlier.hour);
    if (later.volume < earlier.volume)
        return true;
    if (pipeLimitPerHour > 0 && later.volume - earlier.volume > pipeLimitPerHour * hours)
        return true;
    const qint64 grown = later.minutes - earlier.minutes;
    return grown < 0 || grown > qint64(hours) * 60;
}

} // namespace

bool RecordsContradict(const ReadRecord& earlier, const ReadRecord& later, double pipeLimitPerHour)
{
    return CountersContradict(CountersOf(earlier), CountersOf(later), pipeLimitPerHour);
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

// The records of `run` (ascending) that some longest run in order can do
// without: the run is a chain of records each in order with the one before
// it. A record is needed by every longest chain when it lies on one and no
// other record on one stands at its place in the chain (every longest
// chain has one record at each place), so one pass each way finds them.
QList<int> DispensableRecords(const QList<Counters>& counters, const QList<int>& run, double pipeLimitPerHour)
{
    const qsizetype n = run.size();
    QList<int> ending(n, 1);   // the longest chain ending at each record
    QList<int> starting(n, 1); // ... and starting at it
    for (qsizetype j = 0; j < n; ++j)
        for (qsizetype i = 0; i < j; ++i)
            if (ending[i] + 1 > ending[j] && !CountersContradict(counters[run[i]], counters[run[j]], pipeLimitPerHour))
                ending[j] = ending[i] + 1;
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = i + 1; j < n; ++j)
            if (starting[j] + 1 > starting[i] && !CountersContradict(counters[run[i]], counters[run[j]], pipeLimitPerHour))
                starting[i] = starting[j] + 1;
    int longest = 0;
    for (const int length : std::as_const(ending))
        longest = std::max(longest, length);
    QList<int> onLongest(longest + 1, 0); // records on a longest chain, by place
    for (qsizetype k = 0; k < n; ++k)
        if (ending[k] + starting[k] - 1 == longest)
            ++onLongest[ending[k]];
    QList<int> dispensable;
    for (qsizetype k = 0; k < n; ++k)
        if (ending[k] + starting[k] - 1 != longest || onLongest[ending[k]] > 1)
            dispensable.append(run[k]);
    return dispensable;
}

} // namespace

QList<int> RecordsOutOfOrder(const ReadRecords& records, const QList<bool>& confirmed, double pipeLimitPerHour)
{
    // The runs: a confirmed record out of order with the answered record
    // before it starts the next.
    QList<Counters> counters;
    for (const ReadRecord& record : records)
        counters.append(CountersOf(record));
    QList<QList<int>> runs{{}};
    int previous = -1;
    for (int k = 0; k < int(records.size()); ++k) {
        if (!records[k].Answered())
            continue;
        if (previous >= 0 && confirmed.value(k)
            && CountersContradict(counters[previous], counters[k], pipeLimitPerHour))
            runs.append(QList<int>{});
        runs.last().append(k);
        previous = k;
    }
    QList<int> outOfOrder;
    for (const QList<int>& run : runs)
        for (const int k : DispensableRecords(counters, run, pipeLimitPerHour))
            if (!confirmed.value(k))
                outOfOrder.append(k);
    return outOfOrder;
}
