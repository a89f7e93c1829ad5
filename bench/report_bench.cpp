// Times one month report: composing its two pages, and the whole report
// click rendering them into a PDF file. Run by hand:
//   build/bench/report_bench [rounds]
#include "form1.h"
#include "report/compose_report.h"
#include "widgets/string_grid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// A 31-day month read as the archive read leaves the table.
void FillMonth(TForm1& form)
{
    // The grid starts from the same cleared texts that ClearStatisticsTable writes, so cells not
    // set below still hold what an emptied table would show.
    TStringGrid* grid = form.StringGrid1;
    grid->SetRowCount(34);
    for (int row = 1; row <= 34; ++row) {
        const char* cleared[] = {"", "0", "0", "0", "00", "0"};
        for (int column = 0; column < 6; ++column)
            grid->SetCell(column, row, QString::fromLatin1(cleared[column]));
    }
    // Row 1 is record 0, the reading the month starts from. The days follow from row 2, day 31
    // lands in row 32, and the totals go in row 33.
    grid->SetCell(1, 1, QStringLiteral("12345.678"));
    grid->SetCell(2, 1, QStringLiteral("   0.000"));
    grid->SetCell(3, 1, QStringLiteral("01200"));
    grid->SetCell(4, 1, QStringLiteral("15"));
    grid->SetCell(5, 1, QStringLiteral("0"));
    for (int day = 1; day <= 31; ++day) {
        // Operating time runs on from the 1200 h 15 min of row 1 by 1430 minutes a day, the 23.50
        // of column 5. Day 1 gives 72000 + 15 + 1430 = 73445 minutes, written as "01224" and "05".
        const int minutes = 1200 * 60 + 15 + day * 1430;
        grid->SetCell(0, day + 1, QStringLiteral("   %1-10").arg(day, 2, 10, QLatin1Char('0')));
        grid->SetCell(1, day + 1, QString::number(12345.678 + day * 24.5, 'f', 3));
        grid->SetCell(2, day + 1, QStringLiteral("  24.500"));
        grid->SetCell(3, day + 1, QStringLiteral("%1").arg(minutes / 60, 5, 10, QLatin1Char('0')));
        grid->SetCell(4, day + 1, QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0')));
        grid->SetCell(5, day + 1, QStringLiteral("23.50"));
    }
    // The totals agree with the rows above: 31 * 24.5 = 759.5 for the volume, and 31 * 1430 =
    // 44330 minutes, which is 738 h 50 min.
    grid->SetCell(0, 33, QStringLiteral("За 31 дн"));
    grid->SetCell(2, 33, QStringLiteral(" 759.500"));
    grid->SetCell(5, 33, QStringLiteral("738.50"));
    form.Shown.read.dayMode = false;
    form.Shown.read.lastRecordNo = 31;
    form.S.DaysInMonth = 31;
    form.Shown.read.fromText = QStringLiteral("00:59 01-10");
    form.Shown.read.toText = QStringLiteral("00:59 01-11");
    form.Shown.read.recordYear = 2014;
    form.nomerqlm->setText(QStringLiteral(" 1234"));
}

// Needs at least one round, since the median, front and back are read from the sorted times
// without an empty check. For an even count the median is the upper of the two middle times: of 50
// rounds, the 26th smallest.
template <typename Work>
void Time(const char* what, int rounds, Work work)
{
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-40s median %8.3f ms  min %8.3f ms  max %8.3f ms  (%d rounds)\n", what, ms[ms.size() / 2],
                ms.front(), ms.back(), rounds);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the QApplication, which picks its platform plugin while it is
    // constructed. A platform already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // atoi gives 0 for text that is no number, and the lower bound turns that or a negative count
    // into one round.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 50;

    TForm1 form;
    form.ShowErrorMessage = [](const QString& text) { std::fprintf(stderr, "error: %s\n", qUtf8Printable(text)); };
    FillMonth(form);
    QTemporaryDir folder;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(folder.filePath(QStringLiteral("report.pdf")));
    form.ReportPrinter = std::move(printer);

    // Composing gets twenty times the rounds of the full click, 1000 against 50 by default.
    // Gathering the input from the window is part of the measured time.
    Time("compose a month report (2 pages)", rounds * 20, [&] {
        ReportInput input = form.ReportInputFromWindow();
        ComposeReport(input);
    });
    Time("report click: compose and render to PDF", rounds, [&] { form.Button2Click(); });
    return 0;
}
