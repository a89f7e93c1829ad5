#pragma once

#include <QDate>

// The period spinners step the start date by whole days and months on the
// calendar (never by adding seconds to a local time). Each step takes the
// number the neighbouring edit box shows and the spinner's position after
// the click, and gives the new start date with the positions the month and
// day spinners are set back to, so their next click moves off the shown value.
struct SpinnerStep {
    QDate date;
    int monthPosition = 0;
    int dayPosition = 0;
};

// A month step keeps the day number, clamped to the length of the target
// month: 31 January 2015 + 1 month is 28 February 2015.
QDate AddMonthsKeepingDay(QDate date, int months);

// Year spinner: 12 months up when the shown year is below its position,
// 12 months down otherwise (the position is never written back).
SpinnerStep YearSpinnerStep(QDate date, int shownYear, int yearPosition);

// Month spinner: one month up when the shown month is below its position,
// one month down otherwise.
SpinnerStep MonthSpinnerStep(QDate date, int shownMonth, int monthPosition);

// Day spinner: the next day when the shown day is below its position, the
// previous day otherwise, across month and year ends.
SpinnerStep DaySpinnerStep(QDate date, int shownDay, int dayPosition);

// Hour spinner: a position past 23 becomes hour 0 of the next day, a position
// below 0 hour 23 of the previous day; other positions keep the date.
struct HourSpinnerStep : SpinnerStep {
    int hourPosition = 0;
};
HourSpinnerStep HourStep(QDate date, int hourPosition);

// The record after (date, hour) in a read. A one-day read (24 as its last
// record number) moves on by an hour and reads hour 24 before going on to
// hour 0 of the next day, which the meter files under the same index; any
// other read moves on by a day at the same hour.
struct RecordPlace {
    QDate date;
    int hour = 0;
};
RecordPlace NextRecordPlace(RecordPlace place, int lastRecordNo);
