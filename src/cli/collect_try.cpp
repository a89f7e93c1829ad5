/*
 * Runs one try of one meter and reports how it went. TryMeter opens the history first, settles the
 * serial number, then takes forward before reverse: what HeldHours and the newest held hour say
 * goes into PlanHours, and each planned range is read, filed and only then judged. FailedEnd and
 * FailureNote turn a failed read into the schedule's end and the report's note. A QlmError from
 * the history ends up as text in the result, and the stop flag shared with other threads is looked
 * at between ranges.
 */
#include "collect_try.h"

#include "archive/hour_range.h"
#include "cli/batch_files.h"
#include "cli/batch_summary.h"
#include "collect/hour_plan.h"
#include "ended_read_of.h"
#include "history_store.h"
#include "meter_engine.h"
#include "qlm_error.h"
#include "range_read.h"

#include <algorithm>
#include <memory>

namespace {

using TryEnd = CollectSchedule::TryEnd;

// A range is kept as it ends: a collector that dies under one (kill -9, a
// lost machine) loses at most a day's hours of it, asked again by the next.
constexpr int kRangeRecords = 25;

// Gives "message: detail" on one line, or the message alone, without the colon, when there is no
// detail.
QString ErrorText(const QlmError& error)
{
    return OneLine(error.detail().isEmpty() ? error.message() : error.message() + QStringLiteral(": ") + error.detail());
}

// How a read that ended before its last hour ended, for the schedule.
std::optional<TryEnd> FailedEnd(const ArchiveReadResult& read)
{
    // An empty result lets TryMeter go on to the next range; a value ends the try. Fault is passed
    // over like None here.
    switch (read.failure) {
    case ReadFailure::None:
    case ReadFailure::Fault:
        return std::nullopt;
    case ReadFailure::MeterSilent:
    case ReadFailure::ModemNotConnected:
    case ReadFailure::DialCancelled:
        return TryEnd::Silent;
    case ReadFailure::OtherMeter:
        return TryEnd::WrongSerial;
    case ReadFailure::LinkRefused:
    case ReadFailure::PortFailed:
    case ReadFailure::LineLost:
    case ReadFailure::LineNoisy:
    case ReadFailure::CallLost:
        return TryEnd::LineLost;
    }
    return std::nullopt;
}

QString FailureNote(const ArchiveReadResult& read)
{
    // The read's own message goes first and FailureText stands in when it is empty. Line breaks
    // become ": " before OneLine, so the parts stay apart.
    const QString text = read.message.isEmpty() ? read.FailureText() : QlmError(read.message, read.detail).fullText();
    return OneLine(QString(text).replace(QLatin1Char('\n'), QLatin1String(": ")));
}

// The engine's range of a planned one: the hours after its base.
HourRange EngineRange(const PlannedRange& planned)
{
    // The base is not counted among the hours: base 100 and last 124 give 24 hours, starting at
    // 101. A last equal to the base gives 0, which TryMeter skips.
    const HourPoint first = planned.base + 1;
    return {DateOfPoint(first), HourOfPoint(first), int(planned.last - planned.base)};
}

} // namespace

QList<HourPoint> HeldHours(HistoryStore& store, const QString& serial, bool reverse, HourPoint from, HourPoint to)
{
    // Equal ends pass, being a range of one hour.
    if (serial.isEmpty() || to < from)
        return {};
    return store.AnsweredHours(serial, reverse, from, to);
}

MeterTryResult TryMeter(MeterEngine& engine, const FleetMeter& meter, const CollectSettings& settings,
                        const std::atomic<bool>& stop)
{
    // The end starts as Read and a stopped try leaves it so: look at stopped before trusting end.
    MeterTryResult result;
    result.serial = meter.serial;
    const MeterReach reach{meter.port, meter.link, meter.address, -1, -1, settings.connectTimeoutMs};

    std::unique_ptr<HistoryStore> store;
    try {
        store = std::make_unique<HistoryStore>(settings.history, HistoryStore::Options{settings.timeoutSeconds * 1000});
    } catch (const QlmError& error) {
        // Nothing read that could not be kept: the meter waits for the next run.
        result.end = TryEnd::LineLost;
        // The schedule sees a lost line; notKept is what tells a history failure from a real one.
        result.notKept = ErrorText(error);
        result.note = result.notKept;
        return result;
    }

    // A meter filed under what it answers is asked who it is first.
    if (result.serial.isEmpty()) {
        const ConnectResult connected = engine.Connect(reach);
        if (connected.identity.Identified()) {
            result.serial = SerialShown(connected.identity.serialAnswer);
            if (settings.holder) {
                try {
                    store->FileFleetMeter(meter.name, result.serial, meter.group);
                } catch (const QlmError& error) {
                    // A failed filing does not end the try: the serial is known, so the hours are
                    // still read.
                    result.notKept = ErrorText(error);
                }
            }
        } else {
            ArchiveReadResult failed;
            // A connection that identified nobody must not pass for a success: None becomes
            // MeterSilent, and a Fault, for which FailedEnd gives nothing, ends as Silent below.
            failed.failure = connected.failure == ReadFailure::None ? ReadFailure::MeterSilent : connected.failure;
            failed.message = connected.message;
            failed.detail = connected.detail;
            failed.identity = connected.identity;
            result.end = FailedEnd(failed).value_or(TryEnd::Silent);
            result.note = FailureNote(failed);
            return result;
        }
    }

    // Both bounds come from the run's fixed now, not the clock, so both directions plan against
    // the same present.
    const HourPoint archiveFirst = ArchiveFirstHour(settings.now);
    const HourPoint present = PresentHour(settings.now);
    for (const bool reverse : {false, true}) {
        if ((reverse && !meter.reverse) || (!reverse && !meter.forward))
            continue;
        QList<HourPoint> held;
        std::optional<HourPoint> newest;
        try {
            held = HeldHours(*store, result.serial, reverse, archiveFirst, present);
            newest = store->NewestAnsweredHour(result.serial, reverse);
        } catch (const QlmError& error) {
            result.end = TryEnd::LineLost;
            result.notKept = ErrorText(error);
            result.note = result.notKept;
            return result;
        }
        HourPlanInput input;
        input.held = held;
        input.newestHeld = newest;
        input.since = settings.since;
        input.now = settings.now;
        input.maxRecords = kRangeRecords;
        const HourPlan plan = PlanHours(input);
        // Set before any range is read, so it stands even if the try is cut short; a direction the
        // meter does not want stays empty.
        result.lookedFrom[reverse ? 1 : 0] = plan.from;
        for (const PlannedRange& planned : plan.ranges) {
            const HourRange range = EngineRange(planned);
            if (range.hours < 1)
                continue; // the archive's first hour alone: its slot is being written over
            if (stop) {
                result.stopped = true;
                return result;
            }
            RangeReadRequest request;
            request.range = range;
            request.forward = !reverse;
            request.startedAt = settings.now;
            request.serial = result.serial;
            const RangeReadResult read = ReadRange(engine, reach, request);
            if (!read.refusal.isEmpty())
                continue;
            // Counted before the read is judged, so a range that failed halfway still adds the
            // records it positioned.
            result.recordsAsked += int(std::count_if(read.hours.cbegin(), read.hours.cend(),
                                                     [](const RangeHour& hour) { return hour.positioned; }));
            if (read.otherMeter) {
                result.end = TryEnd::WrongSerial;
                result.note = QStringLiteral("answered %1").arg(read.serial);
                return result;
            }
            // What was read is kept, however the read ended.
            if (const std::optional<KeptRead> kept = KeptReadOf(EndedReadOf(read.read, reach))) {
                try {
                    if (!settings.holder) {
                        store->Keep(*kept);
                    } else if (!store->KeepLeased(*kept, *settings.holder, meter.name)) {
                        // Another collector took the meter since: it reads it now.
                        result.stopped = true;
                        result.note = QStringLiteral("another collector took its lease");
                        return result;
                    }
                } catch (const QlmError& error) {
                    result.notKept = ErrorText(error);
                }
            }
            // Tested after the keeping, so a stopped range's hours are filed, and before
            // FailedEnd, so a stop is not reported as a failure.
            if (read.read.read.facts.end == ReadEnd::Stopped || stop) {
                result.stopped = true;
                return result;
            }
            if (const std::optional<TryEnd> failed = FailedEnd(read.read)) {
                // Ends the whole try: the remaining ranges, and reverse if forward failed, are not
                // asked.
                result.end = *failed;
                result.note = FailureNote(read.read);
                return result;
            }
        }
    }
    // Also reached when the plans held nothing to read: the end is then Read with recordsAsked 0.
    return result;
}
