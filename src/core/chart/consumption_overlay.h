#pragma once

#include "archive/read_records.h"
#include "chart/consumption_figures.h"
#include "history/hours_view.h"

#include <QList>
#include <QString>

#include <optional>

// The same length of time from another period, laid over a read's chart from
// the history: record k of the read is matched with the hour the same
// distance from the other period's start, and each bar with the volume the
// history holds between the two hours matched with its ends.

enum class OverlayPeriod {
    Previous,   // the day or the month before
    WeekBefore, // a day read: the same weekday a week before
    YearBefore, // the same period a year before
};

// What a read can be compared with: a day read with all three, a month read
// with the month and the year before.
QList<OverlayPeriod> OverlayChoices(bool dayRead);
// "предыдущие сутки", "сутки неделей раньше", "месяц годом раньше"...
QString OverlayName(OverlayPeriod period, bool dayRead);

// The hours of the other period, one per record of `records` (in order).
QList<HourPoint> OverlayHours(const ReadRecords& records, bool dayRead, OverlayPeriod period);

struct ConsumptionOverlay {
    QString name;                      // as OverlayName gives it
    QDate start;                       // the other period's first record
    QList<std::optional<double>> bars; // bar i: record i + 1's hour minus record i's, m3
    std::optional<double> total;       // the last hour's volume minus the first's
    QList<HourPoint> missing;          // hours of the other period the history has no volume for
};

// The overlay from the hours view of the meter in the read's direction over
// `hours` (from the first to the last of them).
ConsumptionOverlay ComputeOverlay(const QList<HourPoint>& hours, const QList<HistoryHour>& view, bool reverse,
                                  const QString& name);

// How the read's total differs from the other period's: "предыдущий месяц
// (с 01.08.2014): 9.500 м³, это чтение 10.450 м³: больше на 0.950 м³
// (+10.0 %)", with the hours the history lacks after it; where an end of the
// other period is missing, no difference, and why.
QString OverlayDifferenceText(const ConsumptionFigures& current, const ConsumptionOverlay& overlay);
