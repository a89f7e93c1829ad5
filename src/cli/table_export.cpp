#include "table_export.h"

#include "archive/hour_index.h"
#include "archive/read_table.h"
#include "export/delimited_text.h"
#include "export/statistics_export.h"
#include "meter_engine.h"
#include "output_file.h"
#include "report_pdf.h"

QByteArray TableCsv(const ArchiveReadResult& result)
{
    const ArchiveRead& read = result.read;
    return CsvDocument(StatisticsCsvRows(read.table.Cells(), read.records, read.facts));
}

WorkbookSheet TableSheet(const ArchiveReadResult& result)
{
    const ArchiveRead& read = result.read;
    return StatisticsSheet(read.table.Cells(), read.records, read.facts, result.identity.serialText);
}

ReportInput ReportInputOf(const ArchiveReadResult& result)
{
    const ArchiveRead& read = result.read;
    ReportInput input;
    input.cell = ReadTableCells(read.table.Cells(), read.records, read.facts);
    input.rowCount = StatisticsRowCount(read.daysInMonth);
    input.dayMode = read.dayMode;
    input.lastRecordNo = read.lastRecordNo;
    input.daysInMonth = read.daysInMonth;
    input.periodFromText = read.fromText;
    input.periodToText = read.toText;
    input.recordYear = read.recordYear;
    input.serialBoxText = result.identity.serialText;
    input.forward = read.facts.forward;
    input.records = read.records;
    input.facts = read.facts;
    return input;
}

void WriteReportPdf(const ArchiveReadResult& result, const QString& path)
{
    ReportInput input = ReportInputOf(result);
    WriteOutputFile(path, ReportPdf(ComposeReport(input)));
}
