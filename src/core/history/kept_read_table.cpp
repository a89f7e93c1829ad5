/*
 * Rebuilds the statistics table and the facts the outputs need from a kept read alone. The records
 * are copied before the rows, because clearing unanswered cells asks CellAnswered about the
 * records already in the table. The rows then follow in a fixed order: one per record, the totals,
 * and empty ones up to the table's full height.
 */
#include "kept_read_table.h"

#include "archive/read_table.h"
#include "number_text.h"
#include "protocol/field_parse.h"

#include <cmath>

namespace {

// Rows 1 to 34 of the statistics table.
constexpr int TableRows = 34;

// A lost line counts as a failure here, so both endings lead to the broken-off handling in
// KeptReadTableOf.
ReadEnd EndOf(ReadEnding ending)
{
    switch (ending) {
    case ReadEnding::Whole:
        return ReadEnd::Whole;
    case ReadEnding::Stopped:
        return ReadEnd::Stopped;
    case ReadEnding::CutByPresent:
        return ReadEnd::AtPresent;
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
    // A value such as -0.4 rounds to negative zero, which compares equal to 0 and is replaced by a
    // plain one.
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

    for (const KeptRecord& record : read.records)
        table.records.append(ReadRecord{record.date, record.hour, record.positioned, record.volumeAnswered,
                                        record.timeAnswered});
    // What the meter never answered shows empty, whatever the history kept
    // in its cells (a read kept by an earlier version has zeros there).
    for (int k = 0; k < int(read.records.size()); ++k) {
        // Works on a copy, so the kept read stays as it was. Column 0, the previous record's
        // label, is not an answer and is never cleared.
        std::array<QString, 6> cells = read.records[k].cells;
        for (int column = 1; column < 6; ++column)
            if (!CellAnswered(table.records, column, k + 1))
                cells[std::size_t(column)].clear();
        table.rows.append(cells);
    }

    table.facts.forward = !read.reverse;
    table.facts.planned = read.recordsAsked;
    table.facts.end = EndOf(read.ending);
    // A read that failed before its first record has no totals to give: it gets neither a totals
    // row nor `brokenOffTotals`.
    const bool brokenOff = table.facts.end == ReadEnd::Failed && !read.records.isEmpty();
    if (!read.records.isEmpty())
        table.rows.append(read.totals);
    if (brokenOff) {
        for (const QString& cell : read.totals)
            table.facts.brokenOffTotals.append(cell);
    }
    // The rows the read never reached are empty.
    while (table.rows.size() < TableRows)
        table.rows.append(std::array<QString, 6>{});

    // A broken-off or empty read gives the last number it was to reach: 25 asked gives 24.
    // Otherwise it is the last record present, so a read stopped after 20 records gives 19.
    table.lastRecordNo = brokenOff || read.records.isEmpty() ? read.recordsAsked - 1 : int(read.records.size()) - 1;
    // A read that runs over New Year takes the year of its last record, not of its start.
    table.recordYear = std::uint16_t(read.records.isEmpty() ? read.startDate.year() : read.records.last().date.year());
    return table;
}
