/*
 * Converts between calendar hours and the meter's index, and gives the labels, digits and counts
 * that go with it. HourIndexOf is plain arithmetic that checks no range, so HourIndexAt first
 * carries hour 24 over on the real calendar.
 */
#include "archive/hour_index.h"

#include <QLatin1Char>

int HourIndexOf(int month, int day, int hour)
{
    return (month - 1) * 744 + (day - 1) * 24 + hour;
}

int HourIndexAt(const QDate& date, int hour)
{
    // Hour 24 of 30 April becomes hour 0 of 1 May, index 2976. HourIndexOf(4, 30, 24) would give
    // 2952, the slot of a 31 April.
    const QDate day = date.addDays(hour / 24);
    return HourIndexOf(day.month(), day.day(), hour % 24);
}

static QString TwoDigits(int value)
{
    return value < 10 ? QLatin1Char('0') + QString::number(value) : QString::number(value);
}

QString HourIndexLabel(int index)
{
    // Index 2952 leaves 3 whole months and 720 hours, so it shows 00:31-04.
    const int month = index / 744 + 1;
    const int rest = index % 744;
    const int day = rest / 24 + 1;
    const int hour = rest % 24;
    return TwoDigits(hour) + QLatin1Char(':') + TwoDigits(day) + QLatin1Char('-') + TwoDigits(month);
}

std::array<int, 4> IndexDigits(int index)
{
    const int thousands = index / 1000;
    const int hundreds = (index - 1000 * thousands) / 100;
    const int tens = (index - 1000 * thousands - 100 * hundreds) / 10;
    const int units = index - 1000 * thousands - 100 * hundreds - 10 * tens;
    return {thousands + '0', hundreds + '0', tens + '0', units + '0'};
}

int DaysInMonthOf(int year, int month)
{
    return QDate(year, month, 1).daysInMonth();
}

int HoursInMonth(int daysInMonth)
{
    return daysInMonth * 24;
}

int StatisticsRowCount(int daysInMonth)
{
    return daysInMonth + 3;
}

std::uint16_t NowHourIndexOf(const QDateTime& now)
{
    const QDate date = now.date();
    return std::uint16_t(HourIndexOf(date.month(), date.day(), now.time().hour()) - 1);
}
