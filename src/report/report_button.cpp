#include "form1.h"

#include "report/compose_report.h"
#include "widgets/string_grid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QScopeGuard>

// The report reads the table, the shared state and two controls as the last
// read left them.
static ReportInput ReportInputOf(TForm1& form)
{
    ReportInput input;
    TStringGrid* grid = form.StringGrid1;
    input.cell = [grid](int column, int row) { return grid->Cells(column, row); };
    input.rowCount = grid->RowCount();
    input.dayMode = form.S.DayMode;
    input.lastRecordNo = form.S.LastRecordNo;
    input.daysInMonth = form.S.DaysInMonth;
    input.periodFromText = form.S.PeriodFromText;
    input.periodToText = form.S.PeriodToText;
    input.recordYear = form.S.RecordYear;
    input.serialBoxText = form.nomerqlm->text();
    input.forward = form.RadioButton1->isChecked();
    return input;
}

void TForm1::Button2Click()
{
    // No meter identified yet: nothing to report.
    if (nomerqlm->text() == QLatin1String("0000"))
        return;
    QLocale::setDefault(QLocale::c());
    ReportInput input = ReportInputOf(*this);
    QGuiApplication::clipboard()->setText(ReportTitle(input));
    GETPRINTERINFO();
    QList<ReportPage> pages;
    {
        // The padded error word stays for later reports, even when a cell
        // further down stops this one.
        const auto keep = qScopeGuard([&] {
            S.PeriodFromText = input.periodFromText;
            S.PeriodToText = input.periodToText;
        });
        pages = ComposeReport(input);
    }
    PrintReport(pages);
}
