/*
 * Turns text typed into one period box into a new start. The first switch sets the box's range,
 * the text is checked against it, and the second switch puts the value into the hour or the date.
 * A refused text gives back the date and hour as they came.
 */
#include "archive/typed_period.h"

#include <algorithm>

namespace {

QString Range(const char* what, int min, int max)
{
    return QStringLiteral("%1: число от %2 до %3").arg(QString::fromUtf8(what)).arg(min).arg(max);
}

// The same day in another month or year, or the month's last day when it
// has fewer.
QDate KeepingDay(int year, int month, int day)
{
    // Day 31 taken to month 4 becomes min(31, 30) = 30; without the limit the QDate would be
    // invalid.
    return QDate(year, month, std::min(day, QDate(year, month, 1).daysInMonth()));
}

} // namespace

TypedPeriod TypedPeriodValue(PeriodBox box, const QString& typed, QDate date, int hour, int minYear, int maxYear)
{
    int min = 0;
    int max = 0;
    const char* what = "";
    switch (box) {
    case PeriodBox::Hour:
        min = 0, max = 23, what = "Час";
        break;
    case PeriodBox::Day:
        min = 1, max = date.daysInMonth(), what = "День";
        break;
    case PeriodBox::Month:
        min = 1, max = 12, what = "Месяц";
        break;
    case PeriodBox::Year:
        min = minYear, max = maxYear, what = "Год";
        break;
    }
    TypedPeriod result{{}, date, hour};
    const QString text = typed.trimmed();
    // Four digits at most keep toInt from overflowing. A sign or an inner blank fails the test,
    // while leading zeros pass: "007" is 7.
    const bool digits = !text.isEmpty() && text.size() <= 4
                        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    const int value = digits ? text.toInt() : -1;
    if (!digits || value < min || value > max) {
        result.refusal = Range(what, min, max);
        return result;
    }
    switch (box) {
    case PeriodBox::Hour:
        result.hour = value;
        break;
    case PeriodBox::Day:
        result.date = QDate(date.year(), date.month(), value);
        break;
    case PeriodBox::Month:
        result.date = KeepingDay(date.year(), value, date.day());
        break;
    case PeriodBox::Year:
        result.date = KeepingDay(value, date.month(), date.day());
        break;
    }
    return result;
}
