#pragma once

#include "history/hour_point.h"

#include <QDate>
#include <QDateTime>
#include <QList>

#include <optional>

// Which hours of a meter's archive a collector asks, given what the
// history already holds. Hours are those of the history (HourPoint): the
// record of hour h of a day is the meter's state at h:59.

// The newest hour whose record is in the archive at `now`: the hour before
// the one the clock is in.
HourPoint PresentHour(const QDateTime& now);

// The oldest hour the archive still holds at `now` (hour 0 of its year's
// first day).
HourPoint ArchiveFirstHour(const QDateTime& now);

// How far back a meter new to the history is read when no --since is given.
inline constexpr int DefaultSinceDays = 7;

// A run of consecutive records to ask: `base` first, which gives the first
// hour after it its change (it may be held already: it is asked again only
// for that), then every hour up to `last`, none of them held.
struct PlannedRange {
    HourPoint base = 0;
    HourPoint last = 0;

    int Records() const { return int(last - base) + 1; }
    bool operator==(const PlannedRange&) const = default;
};

struct HourPlan {
    HourPoint from = 0; // the first hour looked at
    HourPoint to = 0;   // the present hour; before `from` when there is nothing to look at
    QList<PlannedRange> ranges;
    int missing = 0;    // hours from `from` to `to` the history does not hold

    // Records the ranges ask, base records included.
    int RecordsAsked() const;
};

struct HourPlanInput {
    QList<HourPoint> held;                 // the hours of one direction the history holds answered
    std::optional<HourPoint> newestHeld;   // the newest of them, however old
    std::optional<QDate> since;            // --since; none: DefaultSinceDays back
    QDateTime now;
    int maxRecords = 0;                    // records one range asks at most; 0: no limit
};

// The hours from the newest held, or from `since` when that is earlier (so
// the gaps of the last days are filled) or the meter is new, up to the
// present hour, never before the archive's year, that the history does not
// hold; each run of them as a range whose base is the hour before it. A gap
// that starts at the archive's first hour has that hour for its base. A range
// longer than `maxRecords` is cut in pieces, each based on the last hour of
// the piece before.
HourPlan PlanHours(const HourPlanInput& input);

// The hours from `from` to `to` (both included) that `held` lacks.
int MissingHourCount(const QList<HourPoint>& held, HourPoint from, HourPoint to);
