#include "form1.h"

#include "cups_client.h"
#include "results_export.h"
#include "report/printer_names.h"

#include <QComboBox>
#include <QPrinter>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QSignalBlocker>

// Binds the report's printer to whichever printer is the default right now.
// A system without a default printer leaves the binding as it is.
static void BindReportPrinterToDefault(TForm1& form)
{
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (defaultPrinter.isNull())
        return;
    form.ReportPrinter = std::make_unique<QPrinter>(defaultPrinter, QPrinter::HighResolution);
}

void TForm1::StartupPrinters()
{
    BindReportPrinterToDefault(*this);
    // Filling the box must not run its handlers: that would change the
    // user's default printer at every start.
    const QSignalBlocker blocker(printerall);
    printerall->addItems(PrinterListItems(QPrinterInfo::availablePrinterNames()));
    printerall->addItem(ResultsExport::PdfFileItem());
    printerall->setCurrentIndex(-1);
    printerall->setEditText(QStringLiteral("Выбор принтера"));
    printerall->lineEdit()->setCursorPosition(0); // the caption reads from its start
}

void TForm1::SelectDefaultPrinter(const QString& name)
{
    // A PDF file instead of a printer: no default changes, no CUPS call.
    if (Export->ChooseReportTarget(name))
        return;
    // The default as it stands before this choice. A choice from the list
    // runs this twice, so the second run binds the printer just chosen.
    BindReportPrinterToDefault(*this);
    MakeDefaultDestination(name);
}

void TForm1::printerallChange()
{
    SelectDefaultPrinter(printerall->currentText());
}

void TForm1::printerallClick()
{
    SelectDefaultPrinter(printerall->currentText());
}
