#pragma once

#include "archive/read_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the consumption chart shows of one finished read: a bar for every
// record row of the statistics table and the line of figures below it.

// The table as a read left it, and what the read knows of each record.
struct ChartTable {
    bool dayMode = false;
    QList<QStringList> rows; // the statistics table from row 0, six cells a row
    ReadRecords records;     // record k's values are in row k + 1
};

// One record row of the table (rows 2 to the last before the totals): the
// period from the record before to this row's record.
struct ChartBar {
    QString label;                // the row's label without its blanks
    std::optional<double> volume; // m3; none when the record gave no volume
    std::optional<double> hours;  // operating time in the period; none when it gave no time
    // A night hour of a day read: the period starts between 00:00 and 06:00
    // and its volume spans exactly that hour (the record before gave one).
    bool nightHour = false;
    int startHour = 0;            // hour of day the period starts at (day read)
};

struct NightMinimum {
    int bar = 0;               // the night hour with the smallest volume
    // Every night hour that answered shows flow, and no span without flow
    // reaches into a night.
    bool neverStopped = false;
};

struct ConsumptionFigures {
    QList<ChartBar> bars;
    QString totalVolume;      // the totals row's volume, without blanks
    std::optional<int> totalMinutes;
    std::optional<int> largest;      // the bar with the largest period volume
    std::optional<NightMinimum> night; // a day read with at least 4 night hours
    std::optional<double> dailyMean; // a month read, m3 a day
    // Records the meter did not fully answer, of those read: the totals
    // then miss part of the period.
    int unanswered = 0;
    int records = 0;
};

// A read must have covered this many night hours with answers before its
// night minimum means anything.
constexpr int MinimumNightHours = 4;

ConsumptionFigures ComputeConsumptionFigures(const ChartTable& table);

// The line of figures shown below the chart. Hours are named as the table
// names them, by their records: 03:59–04:59.
QString FiguresLine(const ConsumptionFigures& figures);

// An operating-time period as the table writes it ("1.15", "-0.05") in
// minutes; none for any other text, such as the "0.0" of a record without time.
std::optional<int> PeriodMinutes(const QString& text);

// The chart window's title: "График расхода", the meter's serial number and
// the read's period texts.
QString ChartWindowTitle(const QString& serialBoxText, const QString& periodFromText, const QString& periodToText);
