/*
 * Turns a finished read into what the history keeps. KeptReadOf first refuses a read with nothing
 * to keep, then copies the meter, the period and the ending, and last takes the shown texts from
 * one cells function, for the totals and, through RecordOf, for the records. Numbers are parsed
 * from the fields only after FieldAsSent has cut them, so text and number come from the same
 * characters.
 */
#include "history/ended_read.h"

#include "archive/hour_index.h"
#include "archive/row_texts.h"
#include "cli/batch_files.h"
#include "protocol/field_parse.h"

#include <algorithm>

namespace {

constexpr int TableColumns = 6;

// A field's text ends at a zero byte: what stands after one is no answer,
// and a text column cannot hold it.
std::optional<QString> FieldAsSent(const std::optional<QString>& field)
{
    if (!field)
        return std::nullopt;
    const qsizetype end = field->indexOf(QChar(0));
    // A field that starts with a zero byte becomes an empty text, still distinct from
    // std::nullopt, which stands for no field at all.
    return end < 0 ? *field : field->left(end);
}

ReadEnding EndingOf(const ReadFacts& facts)
{
    switch (facts.end) {
    case ReadEnd::Whole: return ReadEnding::Whole;
    case ReadEnd::AtPresent: return ReadEnding::CutByPresent;
    case ReadEnd::Stopped: return ReadEnding::Stopped;
    // A lost line counts only for a failed read; a stopped one stays Stopped whatever lineLost
    // says.
    case ReadEnd::Failed: return facts.lineLost ? ReadEnding::LineLost : ReadEnding::Failed;
    }
    return ReadEnding::Failed;
}

KeptRecord RecordOf(const EndedRead& read, const TableCells& cells, int k)
{
    const ReadRecord& from = read.records[k];
    KeptRecord record;
    record.date = from.date;
    record.hour = from.hour;
    record.hourIndex = HourIndexAt(from.date, from.hour);
    record.positioned = from.positioned;
    record.volumeAnswered = from.volumeAnswered;
    record.timeAnswered = from.timeAnswered;
    // The field of an unanswered request is not copied, even when the read's record holds one.
    if (from.volumeAnswered) {
        record.volumeField = FieldAsSent(from.volumeField);
        if (record.volumeField)
            record.volume = KeptVolumeOf(*record.volumeField);
    }
    if (from.timeAnswered) {
        record.timeField = FieldAsSent(from.timeField);
        if (record.timeField) {
            const HoursMinutes time = ParseHoursMinutes(*record.timeField);
            record.hoursText = time.hoursText;
            record.minutesText = time.minutesText;
            record.operatingMinutes = KeptMinutesOf(*record.timeField);
        }
    }
    // Record k, counted from 0, stands in table row k + 1: of three records the last is in row 3
    // and the totals are in row 4.
    for (int column = 0; column < TableColumns; ++column)
        record.cells[std::size_t(column)] = cells(column, k + 1);
    record.label = read.dayMode ? DayRowLabel(k) : MonthRowLabel(HourIndexLabel(record.hourIndex));
    return record;
}

} // namespace

KeptLink KeptLinkOf(const LinkChoice& link, QString* dialledNumber)
{
    // Written before the kind is looked at, so a caller's old number is cleared for a link that
    // does not dial.
    if (dialledNumber)
        *dialledNumber = link.Dials() ? link.dial.number : QString();
    switch (link.kind) {
    case LinkKind::Direct:
        return KeptLink::Direct;
    case LinkKind::Gprs:
        return KeptLink::Gprs;
    case LinkKind::Dialled:
        break;
    }
    return KeptLink::Modem;
}

std::optional<KeptRead> KeptReadOf(const EndedRead& read)
{
    // Must come first: the start date and hour below are taken from the first record.
    if (read.records.isEmpty())
        return std::nullopt;
    const bool anyAnswer = std::any_of(read.records.cbegin(), read.records.cend(),
                                       [](const ReadRecord& record) { return record.positioned; });
    const QString serial = SerialShown(read.serialAnswer);
    if (serial.isEmpty() && !anyAnswer)
        return std::nullopt;

    KeptRead kept;
    kept.meter.serial = serial;
    kept.meter.port = read.port;
    kept.meter.address = read.address;
    kept.meter.link = KeptLinkOf(read.link, &kept.meter.phoneNumber);
    if (read.link.Dials())
        kept.meter.phoneNote = read.link.dial.note;
    kept.meter.diameter = read.diameterText.trimmed();

    // A range read is kept as a day read with range set; its row labels still follow read.dayMode
    // alone.
    kept.dayMode = read.dayMode || read.rangeHours > 0;
    kept.range = read.rangeHours > 0;
    kept.startDate = read.records.first().date;
    kept.startHour = read.records.first().hour;
    kept.recordsAsked = read.facts.planned;
    kept.reverse = !read.facts.forward;
    kept.readAt = read.facts.startedAt;
    kept.ending = EndingOf(read.facts);
    if (read.facts.end == ReadEnd::Failed)
        kept.message = read.facts.failure;
    kept.fromText = read.fromText;
    kept.toText = read.toText;

    const TableCells cells = ReadTableCells(read.table, read.records, read.facts);
    const int totalsRow = int(read.records.size()) + 1;
    for (int column = 0; column < TableColumns; ++column)
        kept.totals[std::size_t(column)] = cells(column, totalsRow);
    for (int k = 0; k < read.records.size(); ++k)
        kept.records.append(RecordOf(read, cells, k));
    return kept;
}
