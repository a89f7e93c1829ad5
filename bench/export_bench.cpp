// Times what leaves the program after a read: the report of a month read and
// of a day read saved as a PDF file (compose, render, write), and the table
// of a month read saved as CSV (rows with their times, document, write) and
// as a workbook (sheet, libxlsxwriter's file, rename).
// Medians over the rounds, the first (cold) round shown apart. Run by hand:
//   build/bench/export_bench [rounds] [folder to write in]
#include "bench_support.h"
#include "export/delimited_text.h"
#include "export/statistics_export.h"
#include "export/workbook_sheet.h"
#include "form1.h"
#include "report/compose_report.h"
#include "report_pdf.h"
#include "save_file.h"
#include "table_workbook.h"
#include "widgets/string_grid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

void ClearTable(TStringGrid* grid)
{
    const char* cleared[] = {"", "0", "0", "0", "00", "0"};
    for (int row = 1; row <= 34; ++row)
        for (int column = 0; column < 6; ++column)
            grid->SetCell(column, row, QString::fromLatin1(cleared[column]));
}

// `count` records from (date, hour), one a day or one an hour, as a read
// leaves them: values in row k + 1, labels below, the totals after the last.
void FillRead(TForm1& form, bool dayMode, QDate date, int count)
{
    TStringGrid* grid = form.StringGrid1;
    grid->SetRowCount(34);
    ClearTable(grid);
    form.Shown.read.records.clear();
    grid->SetCell(2, 0, dayMode ? QStringLiteral("Vчас.м3") : QStringLiteral("Vсут.м3"));
    int hour = 0;
    for (int k = 0; k < count; ++k) {
        form.Shown.read.records.append(ReadRecord{date, hour, true, true, true});
        const int minutes = 1200 * 60 + 15 + k * (dayMode ? 58 : 1430);
        grid->SetCell(1, k + 1, QString::number(12345.678 + k * 24.5, 'f', 3).rightJustified(8));
        grid->SetCell(2, k + 1, k == 0 ? QStringLiteral("   0.000") : QStringLiteral("  24.500"));
        grid->SetCell(3, k + 1, QStringLiteral("%1").arg(minutes / 60, 5, 10, QLatin1Char('0')));
        grid->SetCell(4, k + 1, QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0')));
        grid->SetCell(5, k + 1, k == 0 ? QStringLiteral("0") : QStringLiteral("23.50"));
        grid->SetCell(0, k + 2,
                      dayMode ? QString::asprintf("%8d", k + 1) : QStringLiteral("   ") + date.toString(QStringLiteral("dd-MM")));
        if (dayMode && ++hour > 24) {
            hour = 0;
            date = date.addDays(1);
        } else if (!dayMode) {
            date = date.addDays(1);
        }
    }
    grid->SetCell(0, count + 1, dayMode ? QStringLiteral("За 24 ч ") : QStringLiteral("За %1 дн").arg(count - 1));
    grid->SetCell(2, count + 1, QStringLiteral(" 759.500"));
    grid->SetCell(3, count + 1, QStringLiteral(" "));
    grid->SetCell(4, count + 1, QStringLiteral(" "));
    grid->SetCell(5, count + 1, QStringLiteral("738.50"));
    form.Shown.read.dayMode = dayMode;
    form.Shown.read.lastRecordNo = count - 1;
    form.S.DaysInMonth = 31;
    form.Shown.read.fromText = QStringLiteral("00:59 01-10");
    form.Shown.read.toText = dayMode ? QStringLiteral("00:59 02-10") : QStringLiteral("00:59 01-11");
    form.Shown.read.recordYear = 2014;
    form.nomerqlm->setText(QStringLiteral("12345"));
}

template <typename Work>
void Time(const char* what, int rounds, Work work)
{
    std::vector<double> ms;
    double first = 0;
    double cpuStart = 0;
    for (int i = 0; i <= rounds; ++i) {
        if (i == 1)
            cpuStart = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        work();
        const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (i == 0)
            first = took;
        else
            ms.push_back(took);
    }
    const double cpu = (CpuSeconds() - cpuStart) * 1000.0 / rounds;
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %8.3f ms  min %8.3f  max %8.3f  first %8.3f  cpu/round %7.3f ms  (%d rounds)\n", what,
                ms[ms.size() / 2], ms.front(), ms.back(), first, cpu, rounds);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 50;

    TForm1 form;
    // The files go to a folder of their own in the given folder (the disk
    // of the temporary folder when none is given).
    QTemporaryDir folder(argc > 2 ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/export_bench-XXXXXX")
                                  : QString());
    if (!folder.isValid()) {
        std::fprintf(stderr, "no folder to write in: %s\n", qUtf8Printable(folder.errorString()));
        return 1;
    }
    const QString pdf = folder.filePath(QStringLiteral("QLM_12345_2014-10-01.pdf"));
    const QString csv = folder.filePath(QStringLiteral("QLM_12345_2014-10-01.csv"));
    const QString xlsx = folder.filePath(QStringLiteral("QLM_12345_2014-10-01.xlsx"));

    const auto savePdf = [&] {
        ReportInput input = form.ReportInputFromWindow();
        SaveFileAtomically(pdf, ReportPdf(ComposeReport(input)));
    };
    FillRead(form, false, QDate(2014, 10, 1), 32);
    Time("PDF of a month read (2 pages)", rounds, savePdf);
    const auto month = [&] {
        const TStringGrid* grid = form.StringGrid1;
        const TableCellText cell = [grid](int column, int row) { return grid->Cells(column, row); };
        SaveFileAtomically(csv, CsvDocument(StatisticsCsvRows(cell, form.Shown.read.records, form.Shown.read.facts, form.Shown.read.dayMode)));
    };
    Time("CSV of a month read (33 lines)", rounds * 10, month);
    // Where the time of a save goes: the text, and the atomic write (the
    // file system's sync before the rename).
    Time("  of which the CSV text", rounds * 10, [&] {
        const TStringGrid* grid = form.StringGrid1;
        const TableCellText cell = [grid](int column, int row) { return grid->Cells(column, row); };
        CsvDocument(StatisticsCsvRows(cell, form.Shown.read.records, form.Shown.read.facts, form.Shown.read.dayMode));
    });
    const QByteArray small(3000, 'x');
    Time("  of which writing 3 kB atomically", rounds * 10, [&] { SaveFileAtomically(csv, small); });
    Time("XLSX of a month read (33 rows)", rounds, [&] {
        const TStringGrid* grid = form.StringGrid1;
        const TableCellText cell = [grid](int column, int row) { return grid->Cells(column, row); };
        SaveWorkbook(xlsx, StatisticsSheet(cell, form.Shown.read.records, form.Shown.read.facts, form.Shown.read.dayMode, form.nomerqlm->text()));
    });
    FillRead(form, true, QDate(2014, 10, 1), 25);
    Time("PDF of a day read (1 page)", rounds, savePdf);
    return 0;
}
