#pragma once

#include "history/hour_point.h"

#include <QList>

#include <cstdint>
#include <optional>

// The hours of a meter are a view over its reads: for each hour and
// direction a read asked, the answered value of the latest read that
// answered it. Reads marked wrong take no part. Nothing is overwritten:
// where two reads answered the same hour differently, the hour is flagged and
// both keep their values.
//
// A counter that moved across hours a read asked without getting a value
// moved by its span's total, not by one hour's: such an hour stays in the
// view with no value of its own and carries the span it lies in (the read's
// answered hours before and after it and the counter's change between
// them), so nothing built on the view takes the answered hour after it for
// one hour's change.

// What one record of a read answered at an hour: empty values for a request
// it asked and got no answer to.
struct HourAnswer {
    HourPoint point = 0;
    bool reverse = false;
    std::int64_t readId = 0;
    std::int64_t readAtMs = 0; // when the read started, ms since the epoch
    int recordNo = 0;
    std::optional<double> volume;
    std::optional<int> operatingMinutes;
};

// A volume is a value above 0, an operating time one of 1 minute or more:
// the meter answers zeros for a record it does not hold, and the read's
// statistics measure nothing from them either.
bool IsVolumeValue(double volume);
bool IsMinutesValue(int minutes);

// The answered hours of one read around hours it asked without a value, and
// how far the counter moved from the first to the last.
template <typename T>
struct CounterSpan {
    HourPoint from = 0; // the answered hour before
    HourPoint to = 0;   // the answered hour after
    T change{};         // the counter at `to` minus the counter at `from`
    std::int64_t readId = 0;

    int Hours() const { return int(to - from); }
    bool operator==(const CounterSpan&) const = default;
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
    // Where a value is empty: the span of the latest read that asked the
    // hour and answered around it, if that read did.
    std::optional<CounterSpan<double>> volumeSpan;
    std::optional<CounterSpan<int>> timeSpan;

    // Whether some read answered a value of this hour. An hour that is not
    // held was asked and not answered.
    bool Held() const { return volume.has_value() || operatingMinutes.has_value(); }
    // Asked, unanswered, and inside a span whose total is known.
    bool InSpan() const { return !Held() && (volumeSpan || timeSpan); }
};

// The view of `answers` (whole reads: a span needs the read's records on
// both sides), sorted by hour, the forward flow before the reverse. Every
// hour an answer names is in it; one no read answered is not held.
QList<HistoryHour> HoursView(const QList<HourAnswer>& answers);

// The hours from `from` to `to` (both included) that `hours` of the given
// direction do not hold: the gaps a calendar of the history marks.
QList<HourPoint> MissingHours(const QList<HistoryHour>& hours, bool reverse, HourPoint from, HourPoint to);
