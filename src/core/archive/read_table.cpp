/*
 * Wraps a table's cell function in others that change cells as they are asked for, leaving the
 * table itself untouched. One supplies a totals row, the other empties cells without an answer.
 * The closures own copies of the records and totals they use, so they can outlive the arguments.
 */
#include "archive/read_table.h"

TableCells ReadTableCells(TableCells table, const ReadRecords& records, const ReadFacts& facts)
{
    if (facts.brokenOffTotals.isEmpty() || records.isEmpty())
        return table;
    // Three records fill rows 1 to 3, which puts the totals in row 4.
    const int totalsRow = int(records.size()) + 1;
    return [table = std::move(table), totals = facts.brokenOffTotals, totalsRow](int column, int row) {
        return row == totalsRow ? totals.value(column) : table(column, row);
    };
}

bool CellAnswered(const ReadRecords& records, int column, int row)
{
    if (row < 1 || row > records.size())
        return true;
    const ReadRecord& record = records[row - 1];
    if (column == 1 || column == 2)
        return record.volumeAnswered;
    if (column >= 3 && column <= 5)
        return record.timeAnswered;
    return true;
}

TableCells AnsweredCellsOnly(TableCells cells, const ReadRecords& records)
{
    return [cells = std::move(cells), records](int column, int row) {
        return CellAnswered(records, column, row) ? cells(column, row) : QString();
    };
}
