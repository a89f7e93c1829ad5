#pragma once

#include "history/hour_point.h"
#include "history/hours_view.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What one collector run did and what the history holds after it, for the
// report on standard output, the report's CSV and the metrics file.

// How a meter's collection ended in the run.
enum class CollectOutcome {
    Complete,      // every hour looked at is held
    Partial,       // it answered, and some hours are still not held
    Silent,        // it never answered
    LineLost,      // its line could not be opened or went away
    WrongSerial,   // another meter answered: nothing kept under this one
    OutsideWindow, // it may not be called at this time: counted, not failed
    Stopped,       // the run ended (a signal, --until) before it was done
};
inline constexpr int CollectOutcomeCount = 7;

// The report's word for it ("line lost") and the metrics' label ("line_lost").
QString OutcomeText(CollectOutcome outcome);
QString OutcomeLabel(CollectOutcome outcome);

// What the hours held say of the meter.
struct HourFlags {
    bool flowEveryHour = false; // flow in each of the 24 hours up to the newest held: a leak or a stuck valve
    bool counterBackwards = false; // a volume lower than the one held before it
    bool noFlow = false;        // the same volume over the 7 days up to the newest held

    bool Any() const { return flowEveryHour || counterBackwards || noFlow; }
    bool operator==(const HourFlags&) const = default;
};

// The flags of a meter's hours (both directions may be in the list, each
// looked at on its own). Hours without a volume are left out.
HourFlags FlagsOf(const QList<HistoryHour>& hours);

struct MeterReport {
    QString name;
    QString serial;   // the entry's, or what the meter answered
    QString group;
    int held = 0;     // hours looked at that the history holds
    int asked = 0;    // records asked in the run, base records included
    int missing = 0;  // hours looked at that the history still lacks
    int missingLastWeek = 0; // of the last 7 days up to the present hour
    int tries = 0;
    CollectOutcome outcome = CollectOutcome::Complete;
    QString note;     // what the run learned: the serial another meter answered, an error's text
    std::optional<HourPoint> newestHeld;
    HourFlags flags;
};

struct RunReport {
    QList<MeterReport> meters;
    QDateTime started;
    QDateTime ended;
    HourPoint presentHour = 0;
    // The run went through every meter and the history kept what it read
    // (meters that stayed silent do not spoil it; a signal or --until does).
    bool succeeded = false;

    // Held over held and missing, across all meters; 1 for a run that looked
    // at no hour.
    double HeldShare() const;
};

// The hours from the meter's newest held one to the present hour: 0 when
// it is the present hour; none when no hour is held.
std::optional<int> NewestHourAge(const MeterReport& meter, HourPoint presentHour);

// The report on standard output: a line per meter under a heading, then the
// share of meter-hours held.
QString ReportText(const RunReport& report);

// The report as RFC 4180 CSV: a heading, then a line per meter.
QByteArray ReportCsv(const RunReport& report);

// The Prometheus text format for the node exporter's textfile collector.
// `lastSuccess` is the end of the last run that succeeded (this one when it
// did, else what the file said before), in seconds since the epoch; without
// one the metric is left out.
QByteArray MetricsText(const RunReport& report, std::optional<qint64> lastSuccess);

// qlm_collect_last_success_timestamp_seconds of an earlier metrics file.
std::optional<qint64> LastSuccessOf(const QByteArray& metrics);

// A label value as the text format writes it: backslash, double quote and
// line feed escaped.
QString MetricLabelValue(const QString& value);

// The end of the hour, in seconds since the epoch (local time).
qint64 HourEndSeconds(HourPoint point);
