#include "form1.h"

#include "cups_client.h"
#include "print_handover.h"
#include "qlm_error.h"
#include "report/compose_report.h"
#include "report_drawing.h"
#include "report_pdf.h"
#include "results_export.h"

#include <QFile>
#include <QPrinter>
#include <QScopeGuard>
#include <QTemporaryDir>

static QString NoPrinterMessage()
{
    return QStringLiteral("Принтер для отчета не выбран: выберите принтер или \"%1\" в списке \"Выбор принтера\"")
        .arg(ResultsExport::PdfFileItem());
}

void TForm1::GETPRINTERINFO()
{
    if (Export->ReportToPdfFile()) {
        S.PrinterDpiX = S.PrinterDpiY = ReportPdfDpi;
        return;
    }
    if (!ReportPrinter)
        throw QlmError(NoPrinterMessage());
    S.PrinterDpiX = ReportPrinter->logicalDpiX();
    S.PrinterDpiY = ReportPrinter->logicalDpiY();
}

int TForm1::PRINTERCOORDX(int millimetres) const
{
    return ReportPixels(S.PrinterDpiX, millimetres);
}

int TForm1::PRINTERCOORDY(int millimetres) const
{
    return ReportPixels(S.PrinterDpiY, millimetres);
}

// A queue by its name, a printer that writes a file by the file.
static QString PrinterLabel(const QPrinter& printer)
{
    return printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName();
}

void TForm1::PrintReport(const QList<ReportPage>& pages)
{
    if (Export->ReportToPdfFile()) {
        Export->SaveReportPdf(pages);
        return;
    }
    if (!ReportPrinter)
        throw QlmError(NoPrinterMessage());
    FlowLock lock(Gate());
    QPrinter& printer = *ReportPrinter;

    if (printer.outputFormat() != QPrinter::NativeFormat || !printer.outputFileName().isEmpty()) {
        // A printer that writes a file: a document abandoned halfway is removed.
        bool begun = false;
        try {
            DrawReportPages(printer, pages, S.PrinterDpiX, S.PrinterDpiY, PrinterLabel(printer), begun);
        } catch (...) {
            if (begun)
                QFile::remove(printer.outputFileName());
            throw;
        }
        return;
    }

    // A printer queue gets the document only once it is whole: it is drawn
    // into a spool file of ours and sent as one job, so a document abandoned
    // halfway never reaches the printer and a refused job is reported.
    QTemporaryDir spoolFolder;
    if (!spoolFolder.isValid())
        throw QlmError(QStringLiteral("Не удалось создать временную папку для печати"), spoolFolder.errorString());
    const QString spoolFile = spoolFolder.filePath(QStringLiteral("report.job"));
    {
        printer.setOutputFileName(spoolFile);
        const auto backToQueue = qScopeGuard([&printer] { printer.setOutputFileName(QString()); });
        bool begun = false;
        DrawReportPages(printer, pages, S.PrinterDpiX, S.PrinterDpiY, PrinterLabel(printer), begun);
    }
    // Handing the job over can take long on a slow queue: the window stays
    // responsive meanwhile, its flow lock keeping every other flow out.
    const QString queue = printer.printerName();
    const QString media = printer.pageLayout().pageSize().key();
    RunKeepingWindowResponsive([&] { SubmitPrintFile(queue, spoolFile, media); });
}
