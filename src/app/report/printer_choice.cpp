#include "form1.h"

#include "destination_cache.h"
#include "results_export.h"
#include "report/printer_names.h"

#include <QComboBox>
#include <QPrinter>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QSignalBlocker>

// Binds the report's printer to the named printer; a binding to that printer
// already made stays.
static void BindReportPrinter(TForm1& form, const QString& name)
{
    if (form.ReportPrinter && form.ReportPrinter->outputFileName().isEmpty()
        && form.ReportPrinter->printerName() == name)
        return;
    const QPrinterInfo printer = QPrinterInfo::printerInfo(name);
    if (printer.isNull())
        return;
    form.ReportPrinter = std::make_unique<QPrinter>(printer, QPrinter::HighResolution);
}

void TForm1::StartupPrinters()
{
    PrinterDestinations = std::make_shared<DestinationCache>();
    // Editing the box asks the print system once, not at every keystroke.
    PrinterDestinations->FollowEditing(printerall);
    // The default at start, as the system (and the environment) names it.
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (!defaultPrinter.isNull())
        ReportPrinter = std::make_unique<QPrinter>(defaultPrinter, QPrinter::HighResolution);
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
    // The default as it stands before this choice. A system without a
    // default printer leaves the binding as it is.
    const QString before = PrinterDestinations->DefaultName();
    if (!before.isEmpty())
        BindReportPrinter(*this, before);
    // A printer chosen is the one the report prints on, whatever a PRINTER
    // or LPDEST variable of the environment names as the default.
    if (PrinterDestinations->MakeDefault(name))
        BindReportPrinter(*this, name);
}

void TForm1::printerallChange()
{
    SelectDefaultPrinter(printerall->currentText());
}

void TForm1::printerallClick()
{
    SelectDefaultPrinter(printerall->currentText());
    // A choice from the list ends the editing: the next one asks afresh.
    PrinterDestinations->Forget();
}
