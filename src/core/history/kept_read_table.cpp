/*
 * Rebuilds from a kept read the rows of the statistics table and the facts its outputs take.
 * KeptReadTableOf adds one row per record, then closes the table according to how the read ended,
 * which EndOf translates from the history's terms. A read without records gets no rows at all, not
 * even totals.
 */
#include "kept_read_table.h"

#include "number_text.h"
#include "protocol/field_parse.h"

#include <cmath>

namespace {

ReadEnd EndOf(ReadEnding ending)
{
    switch (ending) {
    case ReadEnding::Whole:
        return ReadEnd::Whole;
    case ReadEnding::Stopped:
        return ReadEnd::Stopped;
    case ReadEnding::CutByPresent:
        return ReadEnd::AtPresent;
    // A lost line counts as a failure here, so both endings take the broken-off path in
    // KeptReadTableOf.
    case ReadEnding::Failed:
    case ReadEnding::LineLost:
        break;
    }
    return ReadEnd::Failed;
}

} // namespace

QString SerialBoxTextOf(const QString& keptSerial)
{
    const std::optional<double> number = StrictNumberOf(keptSerial);
    if (!number)
        return QStringLiteral("0000");
    double rounded = std::round(*number);
    // A value such as -0.3 rounds to negative zero, which equals 0 but would be printed with its
    // sign; the assignment drops it.
    if (rounded == 0)
        rounded = 0; // no "-0"
    return FormatFixed(rounded, 5, 0);
}

KeptReadTable KeptReadTableOf(const KeptRead& read)
{
    KeptReadTable table;
    table.dayMode = read.dayMode;
    table.startDate = read.startDate;
    table.startHour = read.startHour;
    table.volumeHeading = read.dayMode ? QStringLiteral("Vчас.м3") : QStringLiteral("Vсут.м3");
    table.periodFromText = read.fromText;
    table.periodToText = read.toText;
    table.serialBoxText = SerialBoxTextOf(read.meter.serial);

    for (const KeptRecord& record : read.records) {
        table.records.append(ReadRecord{record.date, record.hour, record.positioned, record.volumeAnswered,
                                        record.timeAnswered});
        table.rows.append(record.cells);
    }

    table.facts.forward = !read.reverse;
    table.facts.planned = read.recordsAsked;
    table.facts.end = EndOf(read.ending);
    const bool brokenOff = table.facts.end == ReadEnd::Failed && !read.records.isEmpty();
    if (brokenOff) {
        // The table never got a totals row: the last record's label stands
        // over the cleared values, and the outputs take the kept totals.
        table.rows.append({read.records.last().label, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                           QStringLiteral("00"), QStringLiteral("0")});
        for (const QString& cell : read.totals)
            table.facts.brokenOffTotals.append(cell);
    } else if (!read.records.isEmpty()) {
        table.rows.append(read.totals);
    }

    // Records count from 0, so 25 records end at number 24. A broken-off read gives the last
    // number asked for, not the last one kept: with 25 asked and 10 kept it is still 24.
    table.lastRecordNo = brokenOff || read.records.isEmpty() ? read.recordsAsked - 1 : int(read.records.size()) - 1;
    // Without records the start date supplies the year.
    table.recordYear = std::uint16_t(read.records.isEmpty() ? read.startDate.year() : read.records.last().date.year());
    return table;
}
