#include "table_export.h"

#include "export/delimited_text.h"
#include "export/statistics_export.h"
#include "form1.h"
#include "report/compose_report.h"
#include "report_pdf.h"
#include "output_file.h"

#include <QLineEdit>

QByteArray TableCsv(TForm1& form)
{
    return CsvDocument(StatisticsCsvRows(form.S.Table.Cells(), form.S.Records, form.S.Facts));
}

WorkbookSheet TableSheet(TForm1& form)
{
    return StatisticsSheet(form.S.Table.Cells(), form.S.Records, form.S.Facts, form.nomerqlm->text());
}

void WriteReportPdf(TForm1& form, const QString& path)
{
    // Composed as the report button composes it; the period texts it pads
    // stay padded for later reports, as there.
    ReportInput input = form.ReportInputFromWindow();
    const QList<ReportPage> pages = ComposeReport(input);
    form.S.PeriodFromText = input.periodFromText;
    form.S.PeriodToText = input.periodToText;
    WriteOutputFile(path, ReportPdf(pages));
}
