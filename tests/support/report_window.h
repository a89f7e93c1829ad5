#pragma once

#include "form1.h"
#include "report_fixture.h"

#include <QPrinter>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Fills the statistics table, the shown read, the serial number box and
// the direction buttons as the scenario's read left them.
void LoadScenario(TForm1& form, const ReportScenario& scenario);

// A printer that writes an A4 PDF file at 1200 dpi.
std::unique_ptr<QPrinter> PdfPrinter(const QString& path);

// A printer whose newPage() can be watched or made to fail.
class ProbePrinter : public QPrinter {
public:
    using QPrinter::QPrinter;
    std::function<bool()> OnNewPage;
    bool newPage() override { return OnNewPage ? OnNewPage() : QPrinter::newPage(); }
};

// Page count from pdfinfo, -1 when it cannot be read.
int PdfPageCount(const QString& path);
// The text of every page from pdftotext -layout, each line with its blanks
// collapsed (pdftotext moves blanks around Cyrillic text), empty lines dropped.
QList<QStringList> PdfPageLines(const QString& path);
QStringList Collapsed(const QStringList& lines);
