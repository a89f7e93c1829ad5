/*
 * Reads a range of archive hours from a meter and turns the engine's records into RangeHour
 * entries. ReadRange() first refuses a range outside the archive, then runs one ReadArchive()
 * while a temporary slot checks the meter's serial number, and last converts the records with
 * HourOf(). Callers therefore look at the refusal and the otherMeter mark as well as at the hours.
 */
#include "range_read.h"

#include "archive/hour_index.h"
#include "cli/batch_files.h"
#include "history/kept_read.h"

#include <algorithm>

namespace {

// A field as the meter sent it: a zero byte ends its text.
std::optional<QString> FieldText(const std::optional<QString>& field)
{
    // A missing field stays missing, while one that starts with a zero byte becomes an empty text;
    // "12" followed by zero bytes gives "12".
    if (!field)
        return std::nullopt;
    const qsizetype end = field->indexOf(QChar(0));
    return end < 0 ? *field : field->left(end);
}

RangeHour HourOf(const ReadRecord& record, bool base)
{
    RangeHour hour;
    hour.date = record.date;
    hour.hour = record.hour;
    hour.hourIndex = HourIndexAt(record.date, record.hour);
    hour.base = base;
    hour.positioned = record.positioned;
    // An answer counts only for a record that was positioned, whatever its own flags say;
    // otherwise the field and its value are left unset.
    hour.volumeAnswered = record.positioned && record.volumeAnswered;
    hour.timeAnswered = record.positioned && record.timeAnswered;
    if (hour.volumeAnswered) {
        hour.volumeField = FieldText(record.volumeField);
        if (hour.volumeField)
            hour.volume = KeptVolumeOf(*hour.volumeField);
    }
    if (hour.timeAnswered) {
        hour.timeField = FieldText(record.timeField);
        if (hour.timeField)
            hour.operatingMinutes = KeptMinutesOf(*hour.timeField);
    }
    return hour;
}

} // namespace

int RangeReadResult::HoursAnswered() const
{
    // The base does not count: a base and 3 hours, one of them unanswered, give 2.
    return int(std::count_if(hours.cbegin(), hours.cend(), [](const RangeHour& h) { return !h.base && h.Answered(); }));
}

RangeReadResult ReadRange(MeterEngine& engine, const MeterReach& reach, const RangeReadRequest& request)
{
    RangeReadResult result;
    result.refusal = RangeOutsideArchiveMessage(request.range, request.startedAt);
    if (!result.refusal.isEmpty())
        return result;
    const RecordPlace base = RangeBase(request.range);
    ArchiveReadRequest period;
    period.dayMode = true;
    period.start = base.date;
    period.hour = base.hour;
    period.rangeHours = request.range.hours;
    period.forward = request.forward;
    period.verify = request.verify;
    period.startedAt = request.startedAt;
    // Another meter at the address is told at its identification, before
    // its hours cost the line anything.
    const QMetaObject::Connection told =
        QObject::connect(&engine, &MeterEngine::Connected, &engine, [&](const ConnectResult& connected) {
            const QString answered = SerialShown(connected.identity.serialAnswer);
            // With no serial in the request, or a meter that did not identify itself, no mismatch
            // is reported and the read goes on.
            if (!request.serial.isEmpty() && connected.identity.Identified()
                && answered != request.serial.trimmed()) {
                result.otherMeter = true;
                engine.StopRead();
            }
        });
    result.read = engine.ReadArchive(reach, period);
    // The slot refers to locals of this call, so it must not outlast it.
    QObject::disconnect(told);
    result.serial = SerialShown(result.read.identity.serialAnswer);
    const ReadRecords& records = result.read.read.records;
    for (int k = 0; k < int(records.size()); ++k)
        result.hours.append(HourOf(records[k], k == 0));
    return result;
}
