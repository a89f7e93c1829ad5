#pragma once

#include "collect/collect_schedule.h"
#include "collect/fleet_file.h"
#include "fleet_lease.h"
#include "history/history_timeout.h"
#include "history/hour_point.h"
#include "history_location.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <atomic>
#include <optional>

class HistoryStore;
class MeterEngine;

// What a collector asks of every meter alike.
struct CollectSettings {
    std::optional<QDate> since;
    QDateTime now;            // the run's present: the hours up to the one before it
    HistoryLocation history;
    int timeoutSeconds = DefaultHistoryTimeoutSeconds; // how long a statement of the history may wait
    int connectTimeoutMs = -1; // how long a connection to a tcp:// line may take; -1: the line's default
    // PostgreSQL: this run, whose lease on a meter its reads are kept under.
    std::optional<LeaseHolder> holder;
};

// How one try of one meter went.
struct MeterTryResult {
    CollectSchedule::TryEnd end = CollectSchedule::TryEnd::Read;
    bool stopped = false;    // a signal or the run's end cut it short
    QString serial;          // the entry's, or what the meter answered
    QString note;            // what the report says besides the outcome
    int recordsAsked = 0;    // records the reads positioned, base records included
    QString notKept;         // why the history could not keep a read; empty when it kept them all
    // The first hour the try looked at in each direction (forward, reverse),
    // as it planned from what the history held before it.
    std::array<std::optional<HourPoint>, 2> lookedFrom;
};

// One try of `meter` on `engine`: the meter identified when its entry names
// no serial number, then, direction by direction, the hours the history
// does not hold read range by range, each range kept as it ends. A meter
// that answers with another serial number is asked no hour and nothing is
// kept under it. Opens a history of its own on the calling thread. `stop`
// (a signal, the run's end) starts no further range. Never raises.
MeterTryResult TryMeter(MeterEngine& engine, const FleetMeter& meter, const CollectSettings& settings,
                        const std::atomic<bool>& stop);

// The hours the history holds answered of the meter with `serial` in one
// direction from `from` to `to`, oldest first; none for a meter it does not
// know or without a serial number.
QList<HourPoint> HeldHours(HistoryStore& store, const QString& serial, bool reverse, HourPoint from, HourPoint to);
