#pragma once

#include <QString>

#include <optional>

// Labels of the statistics table's rows and the period texts of a read.

// A one-day read labels record k's row with k + 1, right-aligned in 8.
QString DayRowLabel(int recordNo);

// A one-month read labels a record's row with "   " and the day and month
// (DD-MM) of the HH:DD-MM label just shown.
QString MonthRowLabel(const QString& hourIndexLabel);

// The totals row's label: "За " and the number of periods, two digits at
// least, then " ч " (hours of a day) or " дн" (days of a month).
QString TotalsLabel(bool dayMode, int periods);

// The start or end of a read's period as the report prints it: every ":" of
// the shown text becomes ":59 ", so 00:14-10 reads 00:59 14-10.
QString PeriodText(const QString& shownText);

// An operating-time period as the table writes it ("1.15", "-0.05") in
// minutes; none for any other text, such as the "0.0" of a record without
// time or the "0" of the base row.
std::optional<int> TimeDeltaMinutes(const QString& text);
