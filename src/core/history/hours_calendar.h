#pragma once

#include "history/hour_point.h"
#include "history/hours_view.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>

// A month of a meter's hours as the journal's calendar shows them: for each
// day and hour of one direction, whether the history holds it, and if not,
// whether a read asked it at all. An hour is the record filed under it (hour
// h of a day is the meter's state at h:59). A month read asks one hour a
// day: the others were never asked, which is no gap of the read's.

enum class CalendarHour {
    Held,     // a read answered it
    Conflict, // reads answered it differently (the latest one counts)
    Missing,  // over, asked, and no read that counts answered it
    NotYet,   // not over at the calendar's "now": nothing can hold it yet
    InSpan,   // as Missing, but inside a span of a read whose total is known
    NotAsked, // over, and no read that counts asked it
};

struct CalendarDay {
    QDate date;
    std::array<CalendarHour, 24> hours{};
    int held = 0;    // Held and Conflict
    int missing = 0; // Missing and InSpan
    int notAsked = 0;
};

struct HoursCalendar {
    int year = 0;
    int month = 0;
    bool reverse = false;
    QList<CalendarDay> days; // every day of the month, the 1st first
    int held = 0;
    int missing = 0;  // asked and not answered (InSpan among them)
    int inSpan = 0;
    int notAsked = 0;
    int conflicts = 0;
    QList<HourPoint> missingHours; // asked and not answered, in order
    QList<HistoryHour> spanned;    // the InSpan hours of the view, in order
};

// The first and the last hour of a month, for the history's Hours().
HourPoint MonthFirstHour(int year, int month);
HourPoint MonthLastHour(int year, int month);

// The last hour that is over at `now`: the one before the hour now runs in.
HourPoint LastHourOver(const QDateTime& now);

// The calendar of `year`-`month` in one direction from the hours view of
// that month (hours of the other direction or outside the month are left
// out). Hours after `lastOver` are not yet, never missing; an hour the view
// does not name was not asked.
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

// What is known of an InSpan hour: "итог с 15.10.2014 02:59 по 05:59 (3 ч):
// 2.800 м³, 180 мин"; a half whose span is not known is left out. Empty
// for an hour in no span.
QString SpanTotalText(const HistoryHour& hour);

// The calendar's line: "Октябрь 2014, прямой: в журнале 47 ч, нет 2 ч:
// 15.10.2014 03:59–04:59; итог промежутка известен для 2 ч; не
// запрашивались 280 ч; чтения расходятся в 1 ч". "нет" counts asked hours only.
QString CalendarSummaryText(const HoursCalendar& calendar);
