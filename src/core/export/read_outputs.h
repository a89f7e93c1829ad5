#pragma once

#include "archive/archive_read_value.h"
#include "chart/consumption_figures.h"
#include "export/csv_dialect.h"
#include "export/workbook_sheet.h"
#include "report/compose_report.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Every output of a read, made from the read as one value: the window makes
// them of the read its table shows, the command line of the read it just
// made. A read's serial number is as the serial number box shows it.

// The whole table as text, tab-separated rows for the clipboard.
QList<QStringList> CopiedTableOf(const ArchiveRead& read);
// The table as a CSV file: RFC 4180 for programs, or the file a spreadsheet
// in a Russian locale reads numbers and dates from.
QByteArray TableCsvOf(const ArchiveRead& read, CsvDialect dialect = CsvDialect::Rfc4180);
// The table as a workbook's sheet.
WorkbookSheet TableSheetOf(const ArchiveRead& read, const QString& serialBoxText);
// What the report of the read is made of; `rowCount`: the rows the table
// shows, its heading row included.
ReportInput ReportInputOf(const ArchiveRead& read, const QString& serialBoxText, int rowCount);
// The table as the chart takes it: row 0 to the totals row.
ChartTable ChartTableOf(const ArchiveRead& read);
