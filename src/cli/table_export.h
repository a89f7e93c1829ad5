#pragma once

#include "export/workbook_sheet.h"
#include "report/compose_report.h"

#include <QByteArray>
#include <QString>

struct ArchiveReadResult;

// A read's table as the window saves it for spreadsheets (CSV and
// workbook), and its report as the window's "PDF-файл" choice writes it
// (never through a symbolic link: WriteOutputFile).
QByteArray TableCsv(const ArchiveReadResult& result);
WorkbookSheet TableSheet(const ArchiveReadResult& result);
// What the report of the read is made of, as the report button takes it
// from the window after that read.
ReportInput ReportInputOf(const ArchiveReadResult& result);
void WriteReportPdf(const ArchiveReadResult& result, const QString& path);
