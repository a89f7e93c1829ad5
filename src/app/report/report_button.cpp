#include "form1.h"

#include "archive/unanswered_records.h"
#include "export/read_outputs.h"
#include "qlm_error.h"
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
    return Shown.read.records.isEmpty() ? RadioButton1->isChecked() : Shown.read.facts.forward;
}

QString TForm1::TableSerialText() const
{
    if (Shown.fromHistory)
        return Shown.fromHistory->serialBoxText;
    // A live read is its own meter's, whatever the boxes say since.
    return Shown.read.records.isEmpty() || readSerial_.isEmpty() ? nomerqlm->text() : readSerial_;
}

ArchiveRead TForm1::TableRead() const
{
    ArchiveRead read = Shown.read;
    read.facts.forward = TableForward();
    read.daysInMonth = S.DaysInMonth;
    return read;
}

ReportInput TForm1::ReportInputFromWindow()
{
    return ReportInputOf(TableRead(), TableSerialText(), StringGrid1->RowCount());
}

void TForm1::Button2Click()
{
    // Pressed again while a report is being handed over: that one goes on.
    if (Gate().Held())
        return;
    // No meter identified yet, or a read that got no record: nothing to
    // report, and the user is told so rather than left wondering.
    const bool readWithoutRecords = Shown.read.records.isEmpty() && Shown.read.facts.startedAt.isValid();
    if (TableSerialText() == QLatin1String("0000") || readWithoutRecords)
        throw QlmError(NoRecordsToReportMessage());
    // The question and the whole report are one flow: nothing may read or
    // clear the table meanwhile, and a second press starts nothing.
    FlowLock flow(Gate());
    if (!ReportOfReadConfirmed(this, Shown.read.records, Shown.read.facts))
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
            Shown.read.fromText = input.periodFromText;
            Shown.read.toText = input.periodToText;
        });
        pages = ComposeReport(input);
    }
    PrintReport(pages);
}
