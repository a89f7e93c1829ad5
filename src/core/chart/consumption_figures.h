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

// A change measured across several records (those between went unanswered
// or gave no value), shared out over the bars of those records.
struct ChartSpread {
    int firstBar = 0; // the span's bars, firstBar to lastBar
    int lastBar = 0;
    int records = 0;  // the records the change spans
    double change = 0; // the whole change, m3
    // The span's ends as the table names records: "04:59" in a day read,
    // "14-10" in a month read.
    QString from;
    QString to;
};

// One record row of the table (rows 2 to the last before the totals): the
// period from the record before to this row's record.
struct ChartBar {
    QString label;                // the row's label without its blanks
    // m3; none when the record gave no volume. On a spread bar: its share of
    // the span's change, by the time its period takes.
    std::optional<double> volume;
    // Operating time in the period; none when it gave no time. A share of
    // the span's time likewise where hoursSpread.
    std::optional<double> hours;
    std::optional<ChartSpread> spread;
    bool hoursSpread = false;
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
    bool dayRead = false;
    QList<ChartBar> bars;
    QString totalVolume;      // the totals row's volume, without blanks
    std::optional<int> totalMinutes;
    // The bar with the largest period volume, spread bars left out.
    std::optional<int> largest;
    std::optional<NightMinimum> night; // a day read with at least 4 night hours
    // A month read, m3 a day: the totals over their days, the spread days
    // and their volume left out.
    std::optional<double> dailyMean;
    // Records the meter did not fully answer, of those read: the totals
    // then miss part of the period.
    int unanswered = 0;
    int records = 0;
    // Hours (days) whose bar is a spread share, left out of the figures
    // above; a slot read twice takes no time and is not counted.
    int spreadBars = 0;
    // The night hours the read's bars cover, and those of them that are no
    // hour of their own (spread or not answered), which the night check
    // cannot judge.
    int nightHours = 0;
    int nightUnjudged = 0;
};

// A read must have covered this many night hours with answers before its
// night minimum means anything.
constexpr int MinimumNightHours = 4;

ConsumptionFigures ComputeConsumptionFigures(const ChartTable& table);

// The line of figures shown below the chart. Hours are named as the table
// names them, by their records: 03:59–04:59.
QString FiguresLine(const ConsumptionFigures& figures);

// What a spread bar stands for, for its tooltip; empty for any other bar.
QString SpreadBarText(const ConsumptionFigures& figures, int bar);

// An operating-time period as the table writes it ("1.15", "-0.05") in
// minutes; none for any other text, such as the "0.0" of a record without time.
std::optional<int> PeriodMinutes(const QString& text);

// The chart window's title: "График расхода", the meter's serial number and
// the read's period texts.
QString ChartWindowTitle(const QString& serialBoxText, const QString& periodFromText, const QString& periodToText);
