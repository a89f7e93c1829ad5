#pragma once

#include "history/hour_point.h"

#include <QList>

#include <cstdint>
#include <optional>

// The hours of a meter are a view over its reads: for each hour and
// direction, the answered value of the latest read that answered it. Reads
// marked wrong take no part. Nothing is overwritten: where two reads answered
// the same hour differently, the hour is flagged and both keep their values.

// What one record of a read answered at an hour.
struct HourAnswer {
    HourPoint point = 0;
    bool reverse = false;
    std::int64_t readId = 0;
    std::int64_t readAtMs = 0; // when the read started, ms since the epoch
    int recordNo = 0;
    std::optional<double> volume;
    std::optional<int> operatingMinutes;
};

// One hour of the view. Each value comes from the latest read that answered
// it (a later start wins, then the later-kept read, then the later record of
// one read: a day read asks the slot of hour 24 twice).
struct HistoryHour {
    HourPoint point = 0;
    bool reverse = false;
    std::optional<double> volume;
    std::int64_t volumeRead = 0; // 0: no read answered the volume
    std::optional<int> operatingMinutes;
    std::int64_t timeRead = 0;
    std::int64_t readAtMs = 0;   // when the latest of those reads started
    bool conflict = false;       // reads answered this hour differently
};

// The view of `answers`, sorted by hour, the forward flow before the
// reverse; answers with neither value make no hour.
QList<HistoryHour> HoursView(const QList<HourAnswer>& answers);

// The hours from `from` to `to` (both included) that `hours` of the given
// direction do not hold: the gaps a calendar of the history marks.
QList<HourPoint> MissingHours(const QList<HistoryHour>& hours, bool reverse, HourPoint from, HourPoint to);
