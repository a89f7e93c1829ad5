#include "archive/archive_read_value.h"

#include "archive/record_cells.h"
#include "archive/row_texts.h"

ReadTotals TotalsOf(const ArchiveRead& read)
{
    return TotalsOf(read.records);
}

int CoveredPeriods(const ReadRecords& records)
{
    int first = -1;
    int last = -1;
    for (int k = 0; k < int(records.size()); ++k) {
        const ReadRecord& record = records[k];
        if (!record.positioned || (!record.volumeAnswered && !record.timeAnswered))
            continue;
        if (first < 0)
            first = k;
        last = k;
    }
    return first < 0 ? 0 : last - first;
}

RowWrites TotalsRowOf(const ArchiveRead& read)
{
    RowWrites totals = TotalsCells(read.dayMode, TotalsOf(read));
    totals.cells[0] = TotalsLabel(read.dayMode, CoveredPeriods(read.records));
    totals.cells[1] = QStringLiteral("0");
    return totals;
}
