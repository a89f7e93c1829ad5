/*
 * Adapts one finished read to the clipboard, CSV, workbook, report and chart. The first three hand
 * the table's cells, records and facts to the statistics functions, while the report and the chart
 * get structures filled here.
 */
#include "export/read_outputs.h"

#include "archive/read_table.h"
#include "export/delimited_text.h"
#include "export/statistics_export.h"

QList<QStringList> CopiedTableOf(const ArchiveRead& read)
{
    return WholeTable(read.table.Cells(), read.records, read.facts);
}

QByteArray TableCsvOf(const ArchiveRead& read, CsvDialect dialect)
{
    const QList<QStringList> rows = StatisticsCsvRows(read.table.Cells(), read.records, read.facts, read.dayMode);
    if (dialect == CsvDialect::Rfc4180)
        return CsvDocument(rows);
    // The kinds are taken from the heading row just built, so they stay in step with the columns.
    // The rows begin with headings even for a read without records.
    return CsvDocument(rows, dialect, StatisticsCsvKinds(rows.value(0)));
}

WorkbookSheet TableSheetOf(const ArchiveRead& read, const QString& serialBoxText)
{
    return StatisticsSheet(read.table.Cells(), read.records, read.facts, read.dayMode, serialBoxText);
}

ReportInput ReportInputOf(const ArchiveRead& read, const QString& serialBoxText, int rowCount)
{
    ReportInput input;
    // The input outlives the read it is made of: it holds the table's texts.
    const TableText table = read.table;
    // The lambda captures its own `table`, not `read`, because the report calls it for cells
    // later.
    input.cell = ReadTableCells([table](int column, int row) { return table.Cell(column, row); }, read.records,
                                read.facts);
    input.rowCount = rowCount;
    input.dayMode = read.dayMode;
    input.lastRecordNo = read.lastRecordNo;
    input.daysInMonth = read.daysInMonth;
    input.periodFromText = read.fromText;
    input.periodToText = read.toText;
    input.recordYear = read.recordYear;
    input.serialBoxText = serialBoxText;
    input.forward = read.facts.forward;
    input.records = read.records;
    input.facts = read.facts;
    return input;
}

ChartTable ChartTableOf(const ArchiveRead& read)
{
    ChartTable table;
    table.dayMode = read.dayMode;
    table.records = read.records;
    // Row 0 is the headings, rows 1 to n the records and row n + 1 the totals, so 3 records give 5
    // rows.
    for (int row = 0; row <= int(read.records.size()) + 1; ++row) {
        QStringList cells;
        for (int column = 0; column < 6; ++column)
            cells.append(read.table.Cell(column, row));
        table.rows.append(cells);
    }
    return table;
}
