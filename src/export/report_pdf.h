#pragma once

#include "report/compose_report.h"

#include <QByteArray>
#include <QList>

// The resolution the report is drawn at in a PDF file, as a high-resolution
// printer gets it.
inline constexpr int ReportPdfDpi = 1200;

// The composed pages as a PDF document on A4: the same drawing, font and
// positions a printer gets.
QByteArray ReportPdf(const QList<ReportPage>& pages);
