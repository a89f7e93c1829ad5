#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>

// The meter addresses an hour of its archive by month, day and hour, without
// a year: every month takes 744 = 31 x 24 values whatever its length.

// (month - 1) x 744 + (day - 1) x 24 + hour. Hour 24 gives hour 0 of the next
// day, and 8928 for 31 December.
int HourIndexOf(int month, int day, int hour);

// The index a record of a read is asked at: its date's slot, where the
// read's hour 24 is hour 0 of the calendar's next day. After a month's last
// day comes the next month's first (1 May after 30 April, 1 March after
// 28 February of a common year, 1 January after 31 December), never a slot
// of a day the month does not have.
int HourIndexAt(const QDate& date, int hour);

// The index as HH:DD-MM, each on two digits; 8928 shows month 13 (00:01-13).
QString HourIndexLabel(int index);

// ASCII codes of the thousands, hundreds, tens and units digits, as the
// positioning request sends them.
std::array<int, 4> IndexDigits(int index);

// Days of a month in a year, Gregorian rule.
int DaysInMonthOf(int year, int month);

// What `NMEST` shows: the hours of a month of that many days.
int HoursInMonth(int daysInMonth);

// Rows the statistics table shows for a month: heading, base record, one row
// per day and the totals.
int StatisticsRowCount(int daysInMonth);

// The index of the hour before `now`, as a 16-bit unsigned number: at hour 0
// of 1 January it wraps to 65535 and so matches no record.
std::uint16_t NowHourIndexOf(const QDateTime& now);
