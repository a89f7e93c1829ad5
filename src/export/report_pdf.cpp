#include "report_pdf.h"

#include "report_drawing.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

QByteArray ReportPdf(const QList<ReportPage>& pages)
{
    // Drawn in memory first, so the file is written in one piece whose every
    // byte can be checked.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(ReportPdfDpi);
        // The margins a printer writing PDF has, so the lines sit where they
        // do on its pages.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                         QPageLayout::Point));
        bool begun = false;
        DrawReportPages(writer, pages, ReportPdfDpi, ReportPdfDpi, QStringLiteral("PDF"), begun);
    }
    return bytes;
}
