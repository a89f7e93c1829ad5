#include "form1.h"

#include "archive/read_table.h"
#include "report/compose_report.h"
#include "report_of_read_check.h"
#include "widgets/string_grid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QScopeGuard>

bool TForm1::TableForward() const
{
    return S.Records.isEmpty() ? RadioButton1->isChecked() : S.Facts.forward;
}

QString TForm1::TableSerialText() const
{
    return S.ReadFromHistory ? S.ReadFromHistory->serialBoxText : nomerqlm->text();
}

ReportInput TForm1::ReportInputFromWindow()
{
    ReportInput input;
    TStringGrid* grid = StringGrid1;
    input.cell = ReadTableCells(S.Table.Cells(), S.Records, S.Facts);
    input.rowCount = grid->RowCount();
    input.dayMode = S.DayMode;
    input.lastRecordNo = S.LastRecordNo;
    input.daysInMonth = S.DaysInMonth;
    input.periodFromText = S.PeriodFromText;
    input.periodToText = S.PeriodToText;
    input.recordYear = S.RecordYear;
    input.serialBoxText = TableSerialText();
    input.forward = TableForward();
    input.records = S.Records;
    input.facts = S.Facts;
    return input;
}

void TForm1::Button2Click()
{
    // No meter identified yet: nothing to report.
    if (TableSerialText() == QLatin1String("0000"))
        return;
    // Pressed again while a report is being handed over: that one goes on.
    if (Gate().Held())
        return;
    // The question and the whole report are one flow: nothing may read or
    // clear the table meanwhile, and a second press starts nothing.
    FlowLock flow(Gate());
    if (!ReportOfReadConfirmed(this, S.Records, S.Facts))
        return;
    QLocale::setDefault(QLocale::c());
    ReportInput input = ReportInputFromWindow();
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
