#pragma once

#include "archive/date_steps.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// A run of consecutive hours of the archive, as a range read asks them: the
// first hour (its date and its hour of the day, 0 to 23) and how many hours
// follow it, the first included. The hour before the first is the read's
// base record: the range's first hour is measured from it.
struct HourRange {
    QDate date;
    int hour = 0;
    int hours = 0;
};

// The hour after `place` on the clock: hour 23 goes on to hour 0 of the next
// day, across a month's and a year's end alike. A range read steps by it,
// never asking one archive slot twice.
RecordPlace NextHourPlace(RecordPlace place);

// The hour before the range's first: its base record.
RecordPlace RangeBase(const HourRange& range);

// The range's last hour.
RecordPlace RangeLast(const HourRange& range);

// Why a range cannot be read at `now`: no hours, a first hour not over yet
// (nothing of the range is in the archive), or a base record older than the
// year the archive holds (its slot already holds a later hour). Empty when
// it can be read; its end may run past the present: the read ends there.
QString RangeOutsideArchiveMessage(const HourRange& range, const QDateTime& now);
