#pragma once

#include "export/statistics_export.h"
#include "report/compose_report.h"

#include <QObject>
#include <QString>

#include <optional>

class QAction;
class TForm1;
class TStringGrid;

// What takes a read's results out of the program, wired into the window: the
// "PDF-файл" choice of the printer list with the report saved as a PDF file,
// and the table's actions (copy as text, save as CSV or as a workbook,
// Ctrl+C). The actions are disabled while a flow holds the window.
class ResultsExport : public QObject {
    Q_OBJECT
public:
    explicit ResultsExport(TForm1& form);

    // The last item of the printer list.
    static QString PdfFileItem();

    // Follows the printer list's text: true, and the report bound to a PDF
    // file, when it is the PDF item; false, and the report back on printers,
    // otherwise.
    bool ChooseReportTarget(const QString& printerListText);
    bool ReportToPdfFile() const { return reportToPdf_.value_or(toPdfFile_); }
    // The target of the reports made while it is set, whatever the printer
    // list says: a PDF file (true) or the printer (false); unset, the list's.
    std::optional<bool> ReportTargetOverride() const { return reportToPdf_; }
    void OverrideReportTarget(std::optional<bool> toPdfFile) { reportToPdf_ = toPdfFile; }

    // Asks for a file and writes the report's pages into it. Cancel writes
    // nothing; a failure raises FileError naming the file.
    void SaveReportPdf(const QList<ReportPage>& pages);

    // The whole table, from the headings to the totals row of the last read.
    void CopyTable();
    // The selected cells, or the whole table when at most one is selected.
    void CopySelection();
    void SaveTableCsv();
    void SaveTableXlsx();

    // The file types the CSV's save dialog offers: the file for programs,
    // then the one for spreadsheets in Russian.
    static QStringList CsvFilters();
    // The settings key of the type chosen last (its index in CsvFilters).
    static constexpr char CsvDialectKey[] = "export/csvDialect";

    QAction* CopyTableAction() const { return copyTable_; }
    QAction* SaveCsvAction() const { return saveCsv_; }
    QAction* SaveXlsxAction() const { return saveXlsx_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetActionsEnabled(bool enabled);
    QString ProposedName(const QString& suffix) const;
    QString SaveFileName(const QString& title, const QString& filter, const QString& suffix);
    // The table's cells as the read's outputs take them.
    TableCellText OutputTable() const;

    TForm1& form_;
    TStringGrid* grid_;
    QAction* copyTable_;
    QAction* saveCsv_;
    QAction* saveXlsx_;
    bool toPdfFile_ = false;
    std::optional<bool> reportToPdf_;
    bool actionsEnabled_ = true;
};
