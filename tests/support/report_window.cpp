/*
 * Puts the window into the state a scenario describes, and reads printed PDF files back for
 * comparison. The page count and the page text both come from outside programs started through one
 * helper, which records a test failure and gives an empty string when a program does not succeed.
 */
#include "report_window.h"

#include "widgets/string_grid.h"

#include <QLineEdit>
#include <QPageSize>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

void LoadScenario(TForm1& form, const ReportScenario& scenario)
{
    const QList<QStringList> table = ReadTable(scenario.table);
    form.StringGrid1->SetRowCount(scenario.rowCount);
    // Writes every row the table file has, which may be more than the scenario's rowCount.
    for (int row = 0; row < table.size(); ++row) {
        for (int column = 0; column < table[row].size(); ++column)
            form.SetTableCell(column, row, table[row][column]);
    }
    form.Shown.read.dayMode = scenario.dayMode;
    form.Shown.read.lastRecordNo = scenario.lastRecordNo;
    form.S.DaysInMonth = scenario.daysInMonth;
    form.Shown.read.fromText = QString::fromUtf8(scenario.periodFrom);
    form.Shown.read.toText = QString::fromUtf8(scenario.periodTo);
    form.Shown.read.recordYear = std::uint16_t(scenario.recordYear);
    form.nomerqlm->setText(QString::fromUtf8(scenario.serialBox));
    (scenario.forward ? form.RadioButton1 : form.RadioButton2)->setChecked(true);
}

std::unique_ptr<QPrinter> PdfPrinter(const QString& path)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Set explicitly, so the output is a PDF whatever suffix the path has.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setOutputFileName(path);
    return printer;
}

static QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that cannot start, runs past 60 s, crashes or exits with a nonzero code ends up
    // here. The exit code means something only after a normal exit, so that is tested first.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

int PdfPageCount(const QString& path)
{
    // The multiline option lets ^ and $ match at each line of the output, so "Pages:   2" among
    // the other fields gives 2. Empty output from a failed run matches nothing.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
            .match(Run(QStringLiteral("pdfinfo"), {path}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QStringList Collapsed(const QStringList& lines)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList result;
    for (const QString& line : lines) {
        // Works on a copy, since replace() changes its string: "  No   1234 " becomes "No 1234".
        const QString collapsed = QString(line).replace(blanks, QStringLiteral(" ")).trimmed();
        if (!collapsed.isEmpty())
            result.append(collapsed);
    }
    return result;
}

QList<QStringList> PdfPageLines(const QString& path)
{
    // The last argument, "-", sends the text to standard output, where Run picks it up.
    QStringList pages = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    // pdftotext ends every page with a form feed.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    // Blank pages keep their place: "a\f\f" leaves "a" and "" after the removal above, so the
    // second entry is an empty list.
    QList<QStringList> result;
    for (const QString& page : pages)
        result.append(Collapsed(page.split(QLatin1Char('\n'))));
    return result;
}
