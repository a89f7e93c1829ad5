#pragma once

#include "history/hour_point.h"
#include "history/hours_view.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>

// A month of a meter's hours as the journal's calendar shows them: for each
// day and hour of one direction, whether the history holds it. An hour is
// the record filed under it (hour h of a day is the meter's state at h:59).

enum class CalendarHour {
    Held,     // a read answered it
    Conflict, // reads answered it differently (the latest one counts)
    Missing,  // over, and no read that counts answered it
    NotYet,   // not over at the calendar's "now": nothing can hold it yet
};

struct CalendarDay {
    QDate date;
    std::array<CalendarHour, 24> hours{};
    int held = 0;    // Held and Conflict
    int missing = 0;
};

struct HoursCalendar {
    int year = 0;
    int month = 0;
    bool reverse = false;
    QList<CalendarDay> days; // every day of the month, the 1st first
    int held = 0;
    int missing = 0;
    int conflicts = 0;
    QList<HourPoint> missingHours; // in order
};

// The first and the last hour of a month, for the history's Hours().
HourPoint MonthFirstHour(int year, int month);
HourPoint MonthLastHour(int year, int month);

// The last hour that is over at `now`: the one before the hour now runs in.
HourPoint LastHourOver(const QDateTime& now);

// The calendar of `year`-`month` in one direction from the hours view of
// that month (hours of the other direction or outside the month are left
// out). Hours after `lastOver` are not yet, never missing.
HoursCalendar MonthCalendar(int year, int month, bool reverse, const QList<HistoryHour>& hours, HourPoint lastOver);

// Consecutive hours as spans, each from its first to its last hour.
struct HourSpan {
    HourPoint first = 0;
    HourPoint last = 0;
};
QList<HourSpan> HourSpans(const QList<HourPoint>& sortedHours);

// The spans of `sortedHours` as the table names hours: "05.03 04:59–07:59",
// "05.03 22:59–06.03 01:59", one hour alone "05.03 04:59"; at most
// `maxSpans`, then "и ещё N". Empty for no hours.
QString HourSpansText(const QList<HourPoint>& sortedHours, int maxSpans = 6);
