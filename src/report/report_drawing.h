#pragma once

#include "report/compose_report.h"

#include <QFont>
#include <QList>
#include <QString>

class QPagedPaintDevice;

// Millimetres to device pixels at `dotsPerInch`, rounded half to even.
int ReportPixels(int dotsPerInch, int millimetres);

// Courier New, bold, 9 points, or its metric twin where it is not installed.
QFont ReportFont();

// Draws composed pages as one document on a printer or a PDF writer: each
// line's top-left corner at 10 mm and its y, a new page before every page but
// the first. `begun` turns true once the document has begun, so a caller can
// drop a document abandoned halfway. Raises QlmError naming `deviceLabel`.
void DrawReportPages(QPagedPaintDevice& device, const QList<ReportPage>& pages, int dpiX, int dpiY,
                     const QString& deviceLabel, bool& begun);
