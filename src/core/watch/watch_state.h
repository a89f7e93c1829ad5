#pragma once

#include "watch/counter_flow.h"
#include "watch/watched_readings.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <optional>

// What a watch of the current readings has gathered since it began: each
// reading as shown, the forward counter's first and last values for ΔV/Δt,
// and the meter's flow reading averaged over the time.
class WatchState {
public:
    // Reading `index` answered (or not) as asked for at `at`.
    void Take(int index, const ReadingAnswer& answer, const QDateTime& at);

    // A reading not asked for yet is NotAsked.
    WatchedReading Reading(int index) const { return readings_.value(index); }

    // ΔV/Δt from the forward counter's first value of the watch to its last.
    std::optional<CounterFlow> FlowSinceStart() const;
    // The mean of the meter's flow readings over the watch.
    std::optional<double> MeanFlow() const { return meanFlow_.Mean(); }
    std::optional<FlowComparison> Comparison() const;

private:
    QHash<int, WatchedReading> readings_;
    std::optional<CounterReading> firstCounter_;
    std::optional<CounterReading> lastCounter_;
    FlowMean meanFlow_;
};

// The watch's log, one CSV row a cycle. The heading: the time, the five
// readings by name and unit, ΔV/Δt and its uncertainty.
QStringList WatchLogHeading();
// A cycle that began at `cycleStart`: its time, every reading that gave a
// value in this cycle as the meter sent it (empty when it gave none), and
// ΔV/Δt since the watch began (empty until there is one). Times to the
// millisecond, numbers with ".".
QStringList WatchLogRow(const QDateTime& cycleStart, const WatchState& state);
// The name the watch's log is proposed under: "наблюдение_12345_2014-10-20_1230.csv",
// the serial number box without blanks (left out when empty) and the
// minute the log is started.
QString WatchLogFileName(const QString& serialBoxText, const QDateTime& now);
// One row as a line of the CSV file, CRLF included.
QByteArray CsvLine(const QStringList& cells);
