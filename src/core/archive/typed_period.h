#pragma once

#include <QDate>
#include <QString>

// A value typed into one of the period's boxes (hour, day, month, year).
enum class PeriodBox { Hour, Day, Month, Year };

struct TypedPeriod {
    QString refusal; // why the text is no value of its box; empty when it is one
    QDate date;      // the period's start with the value taken
    int hour = 0;
};

// The start that `typed` gives the period now at `date`, `hour`, as the
// box's spinner would step to it: a day or month kept within the month it
// lands in (31 January, month 2: 28 February), as a month step keeps it.
// Only whole numbers in the box's range count: an hour 0 to 23, a day up to
// the month's last, a month 1 to 12, a year `minYear` to `maxYear` (the year
// spinner's). Anything else, an empty text or a year still being typed
// included, is refused with its range.
TypedPeriod TypedPeriodValue(PeriodBox box, const QString& typed, QDate date, int hour, int minYear, int maxYear);
