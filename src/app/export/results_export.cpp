/*
 * Carries the table and the report out of the window, to the clipboard or to a file the user
 * names. Menu actions and the grid's Ctrl+C, caught by an event filter, run their work through the
 * form's Guard. The saves share one order: settle the content, ask for a path, stop on an empty
 * one, write, and only then remember the folder. The gate's observer turns the actions and the key
 * off while a flow runs.
 */
#include "results_export.h"

#include "export/delimited_text.h"
#include "export/read_outputs.h"
#include "export/statistics_export.h"
#include "export/workbook_sheet.h"
#include "form1.h"
#include "report_pdf.h"
#include "save_dialog.h"
#include "save_file.h"
#include "table_workbook.h"
#include "widgets/string_grid.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>

ResultsExport::ResultsExport(TForm1& form) : QObject(&form), form_(form), grid_(form.StringGrid1)
{
    // A block of cells can be selected for copying.
    grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);

    copyTable_ = new QAction(QStringLiteral("Копировать таблицу"), grid_);
    copyTable_->setObjectName(QStringLiteral("CopyTableAction"));
    connect(copyTable_, &QAction::triggered, this, [this] { form_.Guard([this] { CopyTable(); }); });
    saveCsv_ = new QAction(QStringLiteral("Сохранить таблицу (CSV)\u2026"), grid_);
    saveCsv_->setObjectName(QStringLiteral("SaveCsvAction"));
    connect(saveCsv_, &QAction::triggered, this, [this] { form_.Guard([this] { SaveTableCsv(); }); });
    saveXlsx_ = new QAction(QStringLiteral("Сохранить таблицу (Excel)\u2026"), grid_);
    saveXlsx_->setObjectName(QStringLiteral("SaveXlsxAction"));
    connect(saveXlsx_, &QAction::triggered, this, [this] { form_.Guard([this] { SaveTableXlsx(); }); });
    grid_->addAction(copyTable_);
    grid_->addAction(saveCsv_);
    grid_->addAction(saveXlsx_);

    // Ctrl+C is the grid's own key, not an item of its menu.
    grid_->installEventFilter(this);
    form.Gate().OnHeldChanged([this](bool held) { SetActionsEnabled(!held); });
}

QString ResultsExport::PdfFileItem()
{
    return QStringLiteral("PDF-файл");
}

// Records and returns the list's choice alone. An override set through OverrideReportTarget is
// left in place and still wins in ReportToPdfFile, so the result here can differ from the target a
// report really gets.
bool ResultsExport::ChooseReportTarget(const QString& printerListText)
{
    toPdfFile_ = printerListText == PdfFileItem();
    return toPdfFile_;
}

void ResultsExport::SetActionsEnabled(bool enabled)
{
    // Ctrl+C is handled in eventFilter and has no QAction to disable, so the filter reads this
    // flag instead.
    actionsEnabled_ = enabled;
    copyTable_->setEnabled(enabled);
    saveCsv_->setEnabled(enabled);
    saveXlsx_->setEnabled(enabled);
}

bool ResultsExport::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != grid_)
        return false;
    // The view's own Ctrl+C would copy the current cell alone: this one
    // takes the key, and while a flow holds the window it does nothing.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        // Accepting the override makes Qt deliver the key to the grid as an ordinary KeyPress
        // instead of firing a matching shortcut. The copy itself is done by the KeyPress branch
        // below.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        if (actionsEnabled_)
            form_.Guard([this] { CopySelection(); });
        return true;
    }
    // Everything else goes on to the grid, so its other keys and its mouse handling keep working.
    return false;
}

TableCellText ResultsExport::OutputTable() const
{
    const ArchiveRead& read = form_.Shown.read;
    return OutputCells(read.table.Cells(), read.records, read.facts);
}

void ResultsExport::CopyTable()
{
    QGuiApplication::clipboard()->setText(TabSeparatedText(CopiedTableOf(form_.Shown.read)));
}

void ResultsExport::CopySelection()
{
    const QList<QTableWidgetSelectionRange> ranges = grid_->selectedRanges();
    // One selected cell gives 1 * 1 = 1 and copies the whole table, as does no selection; two
    // cells in a column give 2 * 1 = 2 and copy just those. More than one range also falls back to
    // the whole table.
    if (ranges.size() != 1 || ranges.first().rowCount() * ranges.first().columnCount() <= 1) {
        CopyTable();
        return;
    }
    const QTableWidgetSelectionRange& range = ranges.first();
    // The block is cut from the output cells, not from the grid's own texts. Qt's bottomRow and
    // rightColumn are inclusive: a selection of rows 2 to 4 is passed as 2 and 4.
    const QList<QStringList> rows = TableBlock(OutputTable(), range.topRow(), range.bottomRow(),
                                               range.leftColumn(), range.rightColumn());
    QGuiApplication::clipboard()->setText(TabSeparatedText(rows));
}

QString ResultsExport::ProposedName(const QString& suffix) const
{
    const ArchiveRead& read = form_.Shown.read;
    return ExportFileName(form_.TableSerialText(), read.records, read.dayMode, form_.TableForward(), suffix);
}

QString ResultsExport::SaveFileName(const QString& title, const QString& filter, const QString& suffix)
{
    return AskSaveFileName(&form_, title, ProposedName(suffix), filter, suffix);
}

QStringList ResultsExport::CsvFilters()
{
    // In the order of CsvDialect.
    return {QStringLiteral("CSV (*.csv)"), QStringLiteral("CSV для Excel/LibreOffice (русский) (*.csv)")};
}

void ResultsExport::SaveTableCsv()
{
    // The rows as they are when the user asks, not after the dialog.
    const ArchiveRead read = form_.TableRead();
    // The file type chosen last time is offered first.
    QSettings settings(QStringLiteral("qlm-stat"), QStringLiteral("qlm-stat"));
    // With nothing stored, or a value that is not a number, toInt gives 0, the first entry of
    // CsvFilters.
    const int last = settings.value(QLatin1String(CsvDialectKey)).toInt();
    const SaveChoice choice = AskSaveFile(&form_, QStringLiteral("Сохранить таблицу"), ProposedName(QStringLiteral("csv")),
                                          CsvFilters(), last, QStringLiteral("csv"));
    if (choice.path.isEmpty())
        return;
    // The number is a position in CsvFilters, so reordering that list changes which dialect is
    // written, and also what an already stored setting selects.
    const CsvDialect dialect = choice.filter == 1 ? CsvDialect::Russian : CsvDialect::Rfc4180;
    // The write comes first: if it throws, neither the folder nor the file type is remembered.
    SaveFileAtomically(choice.path, TableCsvOf(read, dialect));
    RememberSaveFolder(choice.path);
    settings.setValue(QLatin1String(CsvDialectKey), choice.filter);
}

void ResultsExport::SaveTableXlsx()
{
    // The sheet is built before the dialog opens, so a table that changes while the user picks a
    // name does not alter the file.
    const WorkbookSheet sheet = TableSheetOf(form_.TableRead(), form_.TableSerialText());
    const QString path = SaveFileName(QStringLiteral("Сохранить таблицу"), QStringLiteral("Excel (*.xlsx)"),
                                      QStringLiteral("xlsx"));
    if (path.isEmpty())
        return;
    SaveWorkbook(path, sheet);
    RememberSaveFolder(path);
}

void ResultsExport::SaveReportPdf(const QList<ReportPage>& pages)
{
    // A reference to the live read, used just to propose the file name before the dialog opens;
    // the content is in the pages the caller passes.
    const ArchiveRead& read = form_.Shown.read;
    const QString path = AskSaveFileName(&form_, QStringLiteral("Сохранить отчет"),
                                         ReportFileName(form_.TableSerialText(), read.records, read.dayMode,
                                                        form_.TableForward()),
                                         QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
    // Cancel returns before the gate is taken. The lock below therefore covers the write and not
    // the dialog, and it is released even if the write throws.
    if (path.isEmpty())
        return;
    // Like printing, writing the file is a flow of its own.
    FlowLock lock(form_.Gate());
    SaveFileAtomically(path, ReportPdf(pages));
    RememberSaveFolder(path);
}
