#include "form1.h"

#include "cups_client.h"
#include "print_handover.h"
#include "qlm_error.h"
#include "report/compose_report.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cmath>

static QString NoPrinterMessage()
{
    return QStringLiteral("Принтер для отчета не выбран: выберите принтер в списке \"Выбор принтера\"");
}

void TForm1::GETPRINTERINFO()
{
    if (!ReportPrinter)
        throw QlmError(NoPrinterMessage());
    S.PrinterDpiX = ReportPrinter->logicalDpiX();
    S.PrinterDpiY = ReportPrinter->logicalDpiY();
}

// Millimetres to printer pixels, rounded half to even.
static int PixelsOf(int dotsPerInch, int millimetres)
{
    return int(std::nearbyint(static_cast<long double>(dotsPerInch) / 25.4L * millimetres));
}

int TForm1::PRINTERCOORDX(int millimetres) const
{
    return PixelsOf(S.PrinterDpiX, millimetres);
}

int TForm1::PRINTERCOORDY(int millimetres) const
{
    return PixelsOf(S.PrinterDpiY, millimetres);
}

static QFont ReportFont()
{
    // Courier New where it is installed; fontconfig gives its metric twin
    // Liberation Mono where not, and any fixed-pitch face as a last resort.
    QFont font(QStringLiteral("Courier New"), 9, QFont::Bold);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

// A queue by its name, a printer that writes a file by the file.
static QString PrinterLabel(const QPrinter& printer)
{
    return printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName();
}

// One document, a new page before every page but the first. On an error the
// painter is closed and the error raised, and the caller drops the document
// if it had begun.
static void DrawPages(TForm1& form, QPrinter& printer, const QList<ReportPage>& pages, bool& begun)
{
    QPainter painter;
    if (!painter.begin(&printer))
        throw QlmError(QStringLiteral("Не удалось начать печать на принтере \"%1\"").arg(PrinterLabel(printer)));
    begun = true;
    painter.setFont(ReportFont());
    // Lines are placed by their top edge; the painter draws at the baseline.
    const int ascent = painter.fontMetrics().ascent();
    const int left = form.PRINTERCOORDX(10);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0 && !printer.newPage()) {
            painter.end();
            throw QlmError(QStringLiteral("Ошибка принтера \"%1\": не удалось начать новую страницу, отчет не напечатан")
                               .arg(PrinterLabel(printer)));
        }
        for (const ReportLine& line : pages[i].lines)
            painter.drawText(left, form.PRINTERCOORDY(line.y) + ascent, line.text);
    }
    if (!painter.end())
        throw QlmError(QStringLiteral("Ошибка принтера \"%1\": отчет не напечатан").arg(PrinterLabel(printer)));
}

void TForm1::PrintReport(const QList<ReportPage>& pages)
{
    if (!ReportPrinter)
        throw QlmError(NoPrinterMessage());
    FlowLock lock(Gate());
    QPrinter& printer = *ReportPrinter;

    if (printer.outputFormat() != QPrinter::NativeFormat || !printer.outputFileName().isEmpty()) {
        // A printer that writes a file: a document abandoned halfway is removed.
        bool begun = false;
        try {
            DrawPages(*this, printer, pages, begun);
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
        DrawPages(*this, printer, pages, begun);
    }
    // Handing the job over can take long on a slow queue: the window stays
    // responsive meanwhile, its flow lock keeping every other flow out.
    const QString queue = printer.printerName();
    const QString media = printer.pageLayout().pageSize().key();
    RunKeepingWindowResponsive([&] { SubmitPrintFile(queue, spoolFile, media); });
}
