/*
 * Moves dates and record places by calendar arithmetic on QDate. The year, month and day steps use
 * the shown number and the spinner's position only to choose a direction, then derive the month
 * and day positions from the date they land on.
 */
#include "archive/date_steps.h"

QDate AddMonthsKeepingDay(QDate date, int months)
{
    // QDate clamps the day to the target month's length.
    return date.addMonths(months);
}

static SpinnerStep Positions(QDate date)
{
    return {date, date.month(), date.day()};
}

SpinnerStep YearSpinnerStep(QDate date, int shownYear, int yearPosition)
{
    return Positions(AddMonthsKeepingDay(date, shownYear < yearPosition ? 12 : -12));
}

SpinnerStep MonthSpinnerStep(QDate date, int shownMonth, int monthPosition)
{
    return Positions(AddMonthsKeepingDay(date, shownMonth < monthPosition ? 1 : -1));
}

SpinnerStep DaySpinnerStep(QDate date, int shownDay, int dayPosition)
{
    return Positions(date.addDays(shownDay < dayPosition ? 1 : -1));
}

HourSpinnerStep HourStep(QDate date, int hourPosition)
{
    // A position carries the date by one day at most: 24 on 31 December gives hour 0 of 1 January,
    // and so would 30.
    if (hourPosition > 23) {
        date = date.addDays(1);
        hourPosition = 0;
    } else if (hourPosition < 0) {
        date = date.addDays(-1);
        hourPosition = 23;
    }
    HourSpinnerStep step;
    static_cast<SpinnerStep&>(step) = Positions(date);
    step.hourPosition = hourPosition;
    return step;
}

RecordPlace NextRecordPlace(RecordPlace place, int lastRecordNo)
{
    // From hour 23 of 5 May a one-day read goes to hour 24 of 5 May, then to hour 0 of 6 May.
    if (lastRecordNo != 24)
        return {place.date.addDays(1), place.hour};
    if (place.hour + 1 > 24)
        return {place.date.addDays(1), 0};
    return {place.date, place.hour + 1};
}
