#pragma once

#include "export/workbook_sheet.h"

#include <QByteArray>
#include <QString>

class TForm1;

// The table of the window's last read as the window saves it for
// spreadsheets (CSV and workbook), and its report as the window's
// "PDF-файл" choice writes it (never through a symbolic link: WriteOutputFile).
QByteArray TableCsv(TForm1& form);
WorkbookSheet TableSheet(TForm1& form);
void WriteReportPdf(TForm1& form, const QString& path);
