#include "table_export.h"

#include "export/delimited_text.h"
#include "export/statistics_export.h"
#include "form1.h"
#include "report/compose_report.h"
#include "report_pdf.h"
#include "output_file.h"
#include "widgets/string_grid.h"

#include <QLineEdit>

static TableCellText GridCells(const TForm1& form)
{
    const TStringGrid* grid = form.StringGrid1;
    return [grid](int column, int row) { return grid->Cells(column, row); };
}

QByteArray TableCsv(TForm1& form)
{
    return CsvDocument(StatisticsCsvRows(GridCells(form), form.S.Records, form.S.Facts));
}

WorkbookSheet TableSheet(TForm1& form)
{
    return StatisticsSheet(GridCells(form), form.S.Records, form.S.Facts, form.nomerqlm->text());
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
