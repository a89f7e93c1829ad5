/*
 * Works out a read's totals row, whose label counts the periods between the first and last records
 * that gave a value.
 */
#include "archive/archive_read_value.h"

#include "archive/record_cells.h"
#include "archive/row_texts.h"

ReadTotals TotalsOf(const ArchiveRead& read)
{
    return TotalsOf(read.records);
}

std::optional<CoveredRange> CoveredRecords(const ReadRecords& records)
{
    CoveredRange range;
    for (int k = 0; k < int(records.size()); ++k) {
        const ReadRecord& record = records[k];
        // Either answer is enough. A gap between two answered records does not shorten the range;
        // only unanswered ends do.
        if (!record.positioned || (!record.volumeAnswered && !record.timeAnswered))
            continue;
        if (range.first < 0)
            range.first = k;
        range.last = k;
    }
    if (range.first < 0)
        return std::nullopt;
    return range;
}

int CoveredPeriods(const ReadRecords& records)
{
    const std::optional<CoveredRange> range = CoveredRecords(records);
    // Records bound periods: first 2 and last 26 give 24, a single answered record 0.
    return range ? range->last - range->first : 0;
}

RowWrites TotalsRowOf(const ArchiveRead& read)
{
    RowWrites totals = TotalsCells(read.dayMode, TotalsOf(read));
    totals.cells[0] = TotalsLabel(read.dayMode, CoveredPeriods(read.records));
    totals.cells[1] = QStringLiteral("0");
    return totals;
}
