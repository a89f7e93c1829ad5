#pragma once

#include "archive/hour_range.h"
#include "history/hour_point.h"
#include "meter_engine.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// A read of consecutive hours of a meter's hourly archive from a start hour,
// for a caller that fills the gaps of a history hour by hour. It is the day
// read's record loop on the engine (ReadArchive with rangeHours): the meter
// reconnected and identified, then each hour positioned and asked its volume
// and operating time with the same requests, tries, reply waits, verify,
// re-checks and present cut, the hour before the first asked as the base
// record. Hours step on the clock, across midnight and a month's end, and no
// archive slot is asked twice.
//
// For the history: KeptReadOf(EndedReadOf(result.read, reach)) is the read
// as a range read (KeptRead::range), kept with HistoryStore::KeepLeased (or
// Keep). The counters' re-check compares the read's records with each other
// after every record, which grows with the cube of its hours (all the
// re-checks of a week's range take some 6 ms of CPU, a month's 0.3 s, a
// quarter's 7 s: bench/recheck_bench): read a long gap as ranges of a month
// at most.

struct RangeReadRequest {
    HourRange range;      // the first hour and how many follow it
    bool forward = true;  // the flow direction
    bool verify = false;  // every value asked twice, as ArchiveReadRequest::verify
    QDateTime startedAt;  // the read's present: no hour past it is asked
    // The serial number the meter must answer with (blanks trimmed); a meter
    // that answers with another is asked no hour. Empty: any meter.
    QString serial;
};

// One hour the read asked, as the meter answered it. A request left
// unanswered has no field; a field that holds no number has no value.
struct RangeHour {
    QDate date;
    int hour = 0;      // 0 to 23
    int hourIndex = 0; // the archive slot it was positioned at
    bool base = false; // the hour before the range's first
    bool positioned = false;
    bool volumeAnswered = false;
    bool timeAnswered = false;
    std::optional<QString> volumeField;
    std::optional<double> volume; // m3
    std::optional<QString> timeField;
    std::optional<int> operatingMinutes;

    HourPoint Point() const { return HourPointOf(date, hour); }
    bool Answered() const { return positioned && volumeAnswered && timeAnswered; }
};

struct RangeReadResult {
    // Why the range cannot be read at its present (RangeOutsideArchiveMessage);
    // nothing went down the line. Empty when the read was made.
    QString refusal;
    // The serial number the meter answered with, blanks trimmed; empty when
    // it gave none (no hour is then answered).
    QString serial;
    // The meter answered with a serial number other than the request's: no
    // hour was asked.
    bool otherMeter = false;
    // The base first, then every hour the read positioned, in order; a read
    // that ended early (a stop, the present, a lost line) has fewer.
    QList<RangeHour> hours;
    // The read whole, as the day and month reads end: its failure, the
    // meter's identity, its records and facts (for the history: EndedReadOf).
    ArchiveReadResult read;

    // The range's own hours the meter answered whole (the base not counted).
    int HoursAnswered() const;
};

// Reads `request`'s hours on `engine` from the meter `reach` names. Never
// raises: a failure is in the result, and a read the line left keeps the
// hours answered before it went.
RangeReadResult ReadRange(MeterEngine& engine, const MeterReach& reach, const RangeReadRequest& request);
