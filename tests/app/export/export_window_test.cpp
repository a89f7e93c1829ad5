// The results of a read leaving the program through the real window: the
// report saved as a PDF file through "PDF-файл", the table copied as text and
// saved as CSV and as a workbook, against the simulated meter.

#include "no_printers.h"
#include "read_fixture.h"
#include "report_window.h"
#include "results_export.h"
#include "save_dialog.h"
#include "save_dialog_answer.h"
#include "archive/span_text.h"
#include "export/workbook_sheet.h"
#include "report/report_text.h"
#include "workbook_reader.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <QTest>

namespace {

// No printers, and settings and a documents folder under a home of the
// tests' own.
const bool isolated = [] {
    // The lambda runs while this file's globals are initialised, so both calls are made before any
    // test body builds a window or opens the settings. The constant itself is not read anywhere;
    // it exists to give the calls a place to run.
    KeepPrintersAway();
    KeepUserSettingsAway();
    return true;
}();

// The heading row as a month table copies it: tab-separated and ended by a newline. A day read
// differs in one heading, which the copy test gets by replacing "Vсут" with "Vчас".
const QString Headings = QStringLiteral("Дата\tV м3\tVсут.м3\tTн,ч\tTн,мин\tTн,ч.мин\n");

// Runs a tool to its end and returns its standard output as UTF-8. A tool that cannot start, takes
// over 60 seconds, crashes or exits with a code other than 0 adds a failure with its error output
// and yields an empty string. The failure does not stop the test, so callers go on with empty text
// and must cope with it.
QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The order of the conditions matters: exit status and exit code describe this run only once
    // waitForFinished has returned true.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Every page's text as pdftotext lays it out.
QString PdfText(const QString& path)
{
    // The final "-" sends the text to standard output, which is where RunTool collects it; without
    // it pdftotext would write a file beside the PDF.
    return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

// Every word with its box on its page: the same positions and sizes.
QStringList WordBoxes(const QString& path)
{
    QStringList boxes;
    // With -bbox, pdftotext writes an XHTML document with one element to a line. Only the page and
    // word elements are kept, so the document's head, with its title and other metadata, takes no
    // part when two files are compared.
    for (const QString& line : RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")})
                                   .split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("<page")) || trimmed.startsWith(QLatin1String("<word")))
            boxes.append(trimmed);
    }
    return boxes;
}

// The fonts' names, type and encoding, without their subset tags.
QStringList Fonts(const QString& path)
{
    QStringList fonts;
    const QStringList lines = RunTool(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'));
    // pdffonts prints two lines before the first font, the column names and a row of dashes. If
    // the tool failed there is only one empty line, and mid(2) gives an empty list.
    for (const QString& line : lines.mid(2)) {
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        // Taking the last section at "+" turns a name such as "ABCDEF+Name" into "Name" and leaves
        // a name without a tag whole. The tag has to go because it can differ between two files
        // that embed the same font.
        if (fields.size() >= 3)
            fonts.append(fields[0].section(QLatin1Char('+'), -1) + QLatin1Char(' ') + fields[1] + QLatin1Char(' ') +
                         fields[2]);
    }
    // Sorted, so that two files holding the same fonts compare equal whatever order they are
    // listed in.
    fonts.sort();
    return fonts;
}

// A CSV file as Python's csv module reads it, its fields parted by `delimiter`.
QList<QStringList> PythonCsv(const QString& path, const QString& delimiter = QStringLiteral(","))
{
    // "utf-8-sig" drops the byte order mark, which would otherwise stick to the first heading;
    // newline='' leaves the line ends to the csv module. With strict=True bad quoting raises an
    // error, so Python exits with a failure and RunTool reports it. json.dumps escapes all
    // non-ASCII characters, so the result does not depend on the encoding of Python's output.
    const QString script = QStringLiteral(
        "import csv, json, sys\n"
        "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
        "    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2], strict=True))))\n");
    // Empty output from a failed run parses to a null document and so to no rows. Tests therefore
    // assert the number of rows before they index into them.
    const QJsonArray rows =
        QJsonDocument::fromJson(
            RunTool(QStringLiteral("python3"), {QStringLiteral("-c"), script, path, delimiter}).toUtf8())
            .array();
    QList<QStringList> result;
    for (const QJsonValue& row : rows) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells.append(cell.toString());
        result.append(cells);
    }
    return result;
}

// A file that cannot be opened gives the same empty result as an empty file, so comparing two
// results proves something only when one of them is known to hold data.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fixture for everything a read can be turned into. Tests start a window, fill its table by a
// read or a scenario, then save through the helpers below, which answer the save dialog and return
// what it offered. Messages the program shows collect in errors_, so an empty errors_ after a save
// means that nothing was reported.
class ExportTest : public ReadFixture {
protected:
    void SetUp() override
    {
        ReadFixture::SetUp();
        // Saving stores the folder and the CSV type in the settings, and these outlive a window.
        // Left over from an earlier test they would change the folder and the type that the next
        // dialog offers.
        Settings().remove(QLatin1String(LastSaveFolderKey));
        Settings().remove(QLatin1String(ResultsExport::CsvDialectKey));
        // Whether the documents folder exists decides which folder the first save offers: the home
        // folder without it, the documents folder with it. Each test starts without it, and one
        // that needs it makes it.
        QDir(Documents()).removeRecursively();
        out_ = Folder() + QStringLiteral("/out");
        ASSERT_TRUE(QDir().mkpath(out_));
    }

    // Each call opens the same store anew under the same organisation and application names.
    // QSettings cannot be copied; returning it by value works because the object is built directly
    // in the caller's place.
    static QSettings Settings() { return QSettings(QStringLiteral("qlm-stat"), QStringLiteral("qlm-stat")); }
    static QString Documents() { return QDir::homePath() + QStringLiteral("/Documents"); }

    // The window on the simulated meter with a short tick: the simulator
    // answers within the pass of the event loop that carries the request.
    TForm1& StartOnMeter()
    {
        TForm1& form = Start();
        form.Timer_error->setInterval(1);
        return form;
    }

    // September 2014 from day 1 at hour 0: 31 records, the last on 1 October.
    void ReadSeptember()
    {
        // Needs a window started on the meter first, since it works on form_. The record of 1
        // September is only the base the first change is measured from, so 31 records give 30
        // daily changes. Record r - 1 stands in table row r, which puts the last record in row 31
        // and the totals in row 32.
        Read(form_->ButtonM, {2014, 9, 1}, 0);
        ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
        ASSERT_EQ(form_->Shown.read.records.size(), 31);
        ASSERT_EQ(form_->StringGrid1->Cells(0, 32), QStringLiteral("За 30 дн"));
    }

    // A choice from the printer list's drop-down.
    void Choose(const QString& item)
    {
        // Setting the index from code does not emit textActivated, which Qt keeps for a choice
        // made by the user. The signal is therefore emitted by hand, or the window would not learn
        // of the choice. An unknown item gives index -1 and fails the assertion before anything is
        // changed.
        const int index = form_->printerall->findText(item);
        ASSERT_GE(index, 0);
        form_->printerall->setCurrentIndex(index);
        emit form_->printerall->textActivated(item);
    }

    // Saves the report through the button and returns what the dialog offered. An empty path
    // stands for cancelling the dialog.
    OfferedSave SaveReport(const QString& path)
    {
        // The answer must exist before the click, because the dialog opens and closes inside
        // click(); by the time click() returns, the offer has been recorded.
        SaveDialogAnswer answer(path);
        form_->Button2->click();
        return answer.Offered();
    }

    // Saves the table as CSV. With an empty filter the type the dialog already has selected stays;
    // otherwise the named one is chosen. The selectedFilter returned is the type offered before
    // that choice, which is how tests see what the program remembered.
    OfferedSave SaveCsv(const QString& path, const QString& filter = {})
    {
        SaveDialogAnswer answer(path, filter);
        form_->Export->SaveCsvAction()->trigger();
        return answer.Offered();
    }

    OfferedSave SaveXlsx(const QString& path)
    {
        SaveDialogAnswer answer(path);
        form_->Export->SaveXlsxAction()->trigger();
        return answer.Offered();
    }

    // The grid pads some of its texts with blanks, as in "За 24 ч ", while the exports hold them
    // without. Trimming also turns the single blank in columns 3 and 4 of the totals row into an
    // empty text, as the CSV has it.
    QString GridCell(int column, int row) const { return form_->StringGrid1->Cells(column, row).trimmed(); }

    // The folder the tests save into, made in SetUp. Some tests list its files to show that a save
    // left nothing else behind, so helpers should not put files of their own here.
    QString out_;
};

// The entry of the printer list that sends the report to a file. It is the last item, and it is
// there even with no printers installed.
const QString PdfItem = QStringLiteral("PDF-файл");

// Takes one read through both routes, the PDF entry and a printer that writes PDF, and then
// compares the two files with each other and with the composed pages. The last step is needed
// because two files could agree and still both differ from the intended report.
TEST_F(ExportTest, MonthReadSavedAsPdfHoldsThePagesThePrinterGets)
{
    TForm1& form = StartOnMeter();
    ReadSeptember();
    ASSERT_EQ(form.printerall->itemText(form.printerall->count() - 1), PdfItem);
    Choose(PdfItem);
    EXPECT_TRUE(form.Export->ReportToPdfFile());

    const QString saved = out_ + QStringLiteral("/month.pdf");
    // Cleared before each of the two saves, so that the title found afterwards must have been put
    // there by that save and not by the one before.
    QGuiApplication::clipboard()->clear();
    const OfferedSave offered = SaveReport(saved);
    ASSERT_EQ(errors_, QStringList());
    EXPECT_TRUE(offered.shown);
    // The name is built from the meter's number, the day of the first record and the direction of
    // the read.
    EXPECT_EQ(offered.name, QStringLiteral("QLM_12345_2014-09-01_forward.pdf"));
    EXPECT_EQ(offered.filters, QStringList{QStringLiteral("PDF (*.pdf)")});
    EXPECT_EQ(offered.folder, QDir::homePath()); // no documents folder here
    EXPECT_TRUE(offered.confirmsOverwrite);
    const QString title = QStringLiteral("Otchet_po_QLM_N_12345_c_   01-09_do_   30-09  2014");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), title);
    EXPECT_EQ(form.S.PrinterDpiX, 1200);
    EXPECT_EQ(form.S.PrinterDpiY, 1200);
    EXPECT_FALSE(form.Gate().Held());
    EXPECT_TRUE(form.Button2->isEnabled());

    // The same read through the printer path, on a printer that writes PDF.
    form.printerall->setEditText(QStringLiteral("Выбор принтера"));
    // Putting another text in the printer list ends the choice of the PDF entry. Only then is a
    // printer handed to the window, so the next click takes the printing route.
    EXPECT_FALSE(form.Export->ReportToPdfFile());
    const QString printed = out_ + QStringLiteral("/printed.pdf");
    form.ReportPrinter = PdfPrinter(printed);
    QGuiApplication::clipboard()->clear();
    form.Button2->click();
    ASSERT_EQ(errors_, QStringList());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), title);

    // Asserted first, so that the comparisons below are between the contents of a readable
    // two-page file and not between two empty results.
    ASSERT_EQ(PdfPageCount(saved), 2);
    EXPECT_EQ(PdfPageCount(printed), 2);
    // Three comparisons, as each can miss what another sees: equal text may stand in other places,
    // and equal text in equal places may be drawn with another font.
    EXPECT_EQ(PdfText(saved), PdfText(printed));
    EXPECT_EQ(WordBoxes(saved), WordBoxes(printed));
    EXPECT_EQ(Fonts(saved), Fonts(printed));
    EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {saved}).contains(QLatin1String("(A4)")));

    // And they are the composed pages.
    ReportInput input = form.ReportInputFromWindow();
    // The pages are composed again from the window as it stands after both saves, which still
    // shows the same read.
    const QList<ReportPage> pages = ComposeReport(input);
    const QList<QStringList> pdfPages = PdfPageLines(saved);
    ASSERT_EQ(pdfPages.size(), 2);
    for (int p = 0; p < 2; ++p) {
        QStringList texts;
        for (const ReportLine& line : pages[p].lines)
            texts.append(line.text);
        // PdfPageLines returns lines with their runs of blanks reduced, so the composed lines,
        // padded to fixed columns, go through Collapsed before they are compared.
        EXPECT_EQ(pdfPages[p], Collapsed(texts)) << "page " << p + 1;
    }
}

// The table comes from a stored scenario here and not from a read on the simulated meter, so the
// window holds figures but no records.
TEST_F(ExportTest, AnUnwritableFolderGivesOneMessageAndNoFile)
{
    TForm1& form = StartForm();
    LoadScenario(form, ScenarioNamed("day_oct14_forward"));
    Choose(PdfItem);
    // Not even root may make a file in /proc.
    const QString path = QStringLiteral("/proc/QLM_1234.pdf");
    const OfferedSave offered = SaveReport(path);
    EXPECT_TRUE(offered.shown);
    EXPECT_EQ(offered.name, QStringLiteral("QLM_1234_forward.pdf")); // no read's records: no date
    // One message of two lines: the first names the file, the second gives the reason. The reason
    // is only required not to be blank, because its wording comes from elsewhere.
    ASSERT_EQ(errors_.size(), 1);
    const QStringList message = errors_[0].split(QLatin1Char('\n'));
    ASSERT_EQ(message.size(), 2) << errors_[0].toStdString();
    EXPECT_EQ(message[0], QStringLiteral("Не удалось сохранить файл \"/proc/QLM_1234.pdf\""));
    EXPECT_FALSE(message[1].trimmed().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    // A folder is remembered only after a save that worked; otherwise the next dialog would open
    // in a folder that cannot be written. The gate must also be released and the button enabled
    // again on this path, or the window would stay locked after a failure.
    EXPECT_FALSE(Settings().contains(QLatin1String(LastSaveFolderKey)));
    EXPECT_FALSE(form.Gate().Held());
    EXPECT_TRUE(form.Button2->isEnabled());
}

// Cancels both kinds of save, the report and the table, and then looks in the two folders where a
// file could have landed: the home folder, offered when there is no documents folder, and the
// tests' output folder.
TEST_F(ExportTest, CancelWritesNothingAndShowsNothing)
{
    TForm1& form = StartForm();
    LoadScenario(form, ScenarioNamed("month_feb2015_forward"));
    Choose(PdfItem);
    EXPECT_TRUE(SaveReport(QString()).shown);
    EXPECT_TRUE(SaveCsv(QString()).shown);
    EXPECT_EQ(errors_, QStringList());
    // QDir::Files lists neither folders nor hidden files, so the settings kept under the home
    // folder do not disturb the check.
    EXPECT_EQ(QDir::home().entryList(QDir::Files), QStringList());
    EXPECT_EQ(QDir(out_).entryList(QDir::Files), QStringList());
    EXPECT_FALSE(Settings().contains(QLatin1String(LastSaveFolderKey)));
    // The title goes to the clipboard as before printing.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("Otchet_po_QLM_N_12345_c_   01-02_do_   28-02  2015"));
}

TEST_F(ExportTest, TheFolderUsedLastIsOfferedInTheNextRun)
{
    // Made before the first save, so that the first offer is the documents folder; the second
    // offer can then differ from it only because of what was remembered.
    ASSERT_TRUE(QDir().mkpath(Documents()));
    StartForm();
    LoadScenario(*form_, ScenarioNamed("day_oct14_forward"));
    Choose(PdfItem);
    const QString saved = out_ + QStringLiteral("/day.pdf");
    EXPECT_EQ(SaveReport(saved).folder, Documents());
    ASSERT_EQ(errors_, QStringList());
    ASSERT_EQ(PdfPageCount(saved), 1);

    // A new window, as the next start of the program, saving the table.
    form_.reset();
    // The first window is gone by now, so the folder can reach this one only through the settings.
    // This save is cancelled, since only the offer matters. The name has no date because nothing
    // has been read in this window.
    StartForm();
    const OfferedSave offered = SaveCsv(QString());
    EXPECT_EQ(offered.folder, out_);
    EXPECT_EQ(offered.filters, QStringList({QStringLiteral("CSV (*.csv)"),
                                            QStringLiteral("CSV для Excel/LibreOffice (русский) (*.csv)")}));
    EXPECT_EQ(offered.selectedFilter, QStringLiteral("CSV (*.csv)"));
    EXPECT_EQ(offered.name, QStringLiteral("QLM_0000.csv"));
    EXPECT_TRUE(QFile::exists(Settings().fileName()));
}

// "1.15" of the table (1 h 15 min) in hours; 0 for the "0" of the base row.
double Hours(const QString& hoursDotMinutes)
{
    // The digits after the dot are minutes and not a fraction: "1.15" gives (60 + 15) / 60 = 1.25,
    // and "1.05" gives 65 / 60, about 1.0833. A text without a dot has no second part, which
    // counts as 0 minutes.
    const QStringList parts = hoursDotMinutes.trimmed().split(QLatin1Char('.'));
    return (parts.value(0).toInt() * 60 + parts.value(1).toInt()) / 60.0;
}

// The same as the CSV writes it, with 4 decimals.
QString DecimalHours(const QString& hoursDotMinutes)
{
    // Turns "1.15" into "1.2500". QString::number writes "." whatever the locale, as the CSV for
    // programs does.
    return QString::number(Hours(hoursDotMinutes), 'f', 4);
}

// Reads the file back with an independent parser and holds it against the grid. Grid columns 1 to
// 5 are CSV fields 2 to 6; fields 0 and 1 are the start and end of the row's period, 7 the decimal
// hours, 8 the direction and 9 the number of days covered.
TEST_F(ExportTest, CsvOfAMonthReadParsesBackToTheTableWithEachRowsPeriod)
{
    TForm1& form = StartOnMeter();
    ReadSeptember();
    const QString path = out_ + QStringLiteral("/table.csv");
    EXPECT_EQ(SaveCsv(path).name, QStringLiteral("QLM_12345_2014-09-01.csv"));
    ASSERT_EQ(errors_, QStringList());

    const QByteArray bytes = Contents(path);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // As many line feeds as CR LF pairs means that no line ends in a bare line feed. The 33 lines
    // are the headings, 31 records and the totals.
    EXPECT_EQ(bytes.count("\r\n"), 33);
    EXPECT_EQ(bytes.count('\n'), 33);

    const QList<QStringList> rows = PythonCsv(path);
    ASSERT_EQ(rows.size(), 33); // the headings, rows 1 to 31 and the totals
    EXPECT_EQ(rows[0], QStringList({QStringLiteral("с"), QStringLiteral("по"), QStringLiteral("V м3"),
                                    QStringLiteral("Vсут.м3"), QStringLiteral("Tн,ч"), QStringLiteral("Tн,мин"),
                                    QStringLiteral("Tн,ч.мин"), QStringLiteral("Tн,ч десятичные"),
                                    QStringLiteral("направление"), QStringLiteral("дней")}));
    for (int r = 1; r <= 32; ++r) {
        ASSERT_EQ(rows[r].size(), 10) << "row " << r;
        QStringList cells;
        for (int column = 1; column <= 5; ++column)
            cells.append(GridCell(column, r));
        // The totals row is labelled where the table keeps its cleared "0".
        if (r == 32)
            cells[0] = QStringLiteral("итого");
        EXPECT_EQ(rows[r].mid(2, 5), cells) << "row " << r;
        EXPECT_EQ(rows[r][7], DecimalHours(GridCell(5, r))) << "row " << r;
        EXPECT_EQ(rows[r][8], QStringLiteral("прямой")) << "row " << r;
        // Every day answered: each change is one day's, the totals 30.
        EXPECT_EQ(rows[r][9], r == 1 ? QString() : r == 32 ? QStringLiteral("30") : QStringLiteral("1")) << "row " << r;
    }
    // The first record is the base and has no start. Each later row begins where the one above it
    // ended, and the totals run from the first record to the last.
    EXPECT_EQ(rows[1].mid(0, 2), QStringList({QString(), QStringLiteral("2014-09-01T00:59")}));
    EXPECT_EQ(rows[2].mid(0, 2), QStringList({QStringLiteral("2014-09-01T00:59"), QStringLiteral("2014-09-02T00:59")}));
    EXPECT_EQ(rows[31].mid(0, 2), QStringList({QStringLiteral("2014-09-30T00:59"), QStringLiteral("2014-10-01T00:59")}));
    EXPECT_EQ(rows[32].mid(0, 2), QStringList({QStringLiteral("2014-09-01T00:59"), QStringLiteral("2014-10-01T00:59")}));
    // The totals row: columns 3 and 4 a blank.
    EXPECT_EQ(rows[32][4], QString());
    EXPECT_EQ(rows[32][5], QString());
    EXPECT_EQ(form.Shown.read.records.size(), 31);
}

// Must match the dialog's entry character for character, since it is used both to choose the type
// and to check which type is offered.
const QString RussianCsv = QStringLiteral("CSV для Excel/LibreOffice (русский) (*.csv)");

TEST_F(ExportTest, TheCsvForRussianSpreadsheetsHoldsTheSameTableAndIsOfferedAgainOnceChosen)
{
    TForm1& form = StartOnMeter();
    // Starting at hour 5 makes the read cross midnight. It has 25 records: the base and 24 hourly
    // changes.
    Read(form.ButtonS, {2014, 10, 14}, 5);
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    const QString plain = out_ + QStringLiteral("/plain.csv");
    const QString russian = out_ + QStringLiteral("/ru.csv");
    // A day read's name says its first hour.
    EXPECT_EQ(SaveCsv(plain).name, QStringLiteral("QLM_12345_2014-10-14T05.csv"));
    EXPECT_EQ(SaveCsv(russian, RussianCsv).selectedFilter, QStringLiteral("CSV (*.csv)"));
    ASSERT_EQ(errors_, QStringList());

    const QByteArray bytes = Contents(russian);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(bytes.count("\r\n"), 27);
    EXPECT_EQ(bytes.count('\n'), 27);
    // The plain file is the reference for the Russian one. Fields 0 and 1 are left out of the loop
    // below, because the dates are written in another form and not just with another separator.
    const QList<QStringList> rfc = PythonCsv(plain);
    const QList<QStringList> rows = PythonCsv(russian, QStringLiteral(";"));
    ASSERT_EQ(rows.size(), 27); // the headings, 25 records and the totals
    ASSERT_EQ(rfc.size(), rows.size());
    EXPECT_EQ(rows[0], rfc[0]);
    // Every number of the file for programs, with "," for its ".".
    int decimals = 0;
    for (int r = 1; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), rfc[r].size()) << "row " << r;
        for (int c = 2; c < rfc[r].size(); ++c) {
            decimals += rfc[r][c].contains(QLatin1Char('.')) ? 1 : 0;
            EXPECT_EQ(rows[r][c], QString(rfc[r][c]).replace(QLatin1Char('.'), QLatin1Char(','))) << r << ',' << c;
        }
    }
    // Guards the loop above, which would also pass if no field held a decimal point. More than 75
    // means over three decimal numbers for each of the 25 records on average.
    EXPECT_GT(decimals, 25 * 3);
    EXPECT_EQ(rows[1].mid(0, 2), QStringList({QString(), QStringLiteral("14.10.2014 05:59")}));
    EXPECT_EQ(rows[21].mid(0, 2), QStringList({QStringLiteral("15.10.2014 00:59"), QStringLiteral("15.10.2014 00:59")}));
    EXPECT_EQ(rows[26].mid(0, 2), QStringList({QStringLiteral("14.10.2014 05:59"), QStringLiteral("15.10.2014 04:59")}));
    EXPECT_EQ(rows[26][2], QStringLiteral("итого"));
    EXPECT_EQ(rows[26][8], QStringLiteral("прямой"));

    // The type chosen is offered first the next time, and kept to.
    const QString again = out_ + QStringLiteral("/again.csv");
    // Both types end in ".csv", so the name cannot tell them apart: the content follows the chosen
    // type. With no filter given the remembered Russian type stays selected, and the file equals
    // the first one byte for byte.
    EXPECT_EQ(SaveCsv(again).selectedFilter, RussianCsv);
    EXPECT_EQ(Contents(again), bytes);
    const QString back = out_ + QStringLiteral("/back.csv");
    // Choosing the plain type explicitly overrides the remembered one.
    SaveCsv(back, QStringLiteral("CSV (*.csv)"));
    EXPECT_EQ(Contents(back), Contents(plain));
    ASSERT_EQ(errors_, QStringList());
}

// Checks the workbook cell by cell against the grid, and then its formulas in two ways: the result
// stored beside each formula, and the sum worked out again from the cells it names.
TEST_F(ExportTest, WorkbookOfAMonthReadHoldsTheTablesNumbersAndSumsThem)
{
    TForm1& form = StartOnMeter();
    ReadSeptember();
    const QString path = out_ + QStringLiteral("/table.xlsx");
    const OfferedSave offered = SaveXlsx(path);
    ASSERT_EQ(errors_, QStringList());
    EXPECT_EQ(offered.name, QStringLiteral("QLM_12345_2014-09-01.xlsx"));
    EXPECT_EQ(offered.filters, QStringList{QStringLiteral("Excel (*.xlsx)")});
    EXPECT_EQ(LastSaveFolder(), out_);
    // Written beside its name and renamed: nothing else is left there.
    EXPECT_EQ(QDir(out_).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("table.xlsx")});

    const ReadBackWorkbook book = ReadWorkbook(path);
    // Rows and columns are counted from 0 here but from 1 in the sheet. The first record is in
    // sheet row 8, so 31 records fill rows 8 to 38 and the totals are in row 39, the last one.
    ASSERT_EQ(book.rows.size(), SheetFirstRecordRow + 32);
    EXPECT_EQ(book.sheet, QStringLiteral("Статистика"));
    EXPECT_EQ(book.frozenAt, QStringLiteral("A8")); // the headings stay in view
    EXPECT_EQ(book.Value(0, 1).toString(), QStringLiteral("12345"));
    EXPECT_EQ(book.Value(1, 1).toString(), QStringLiteral("2014-09-01T00:59"));
    EXPECT_EQ(book.Value(2, 1).toString(), QStringLiteral("2014-10-01T00:59"));
    EXPECT_EQ(book.Value(3, 1).toString(), QStringLiteral("прямой"));
    QStringList headings;
    for (int column = 0; column < 7; ++column) {
        headings.append(book.Value(SheetHeadingRow, column).toString());
        EXPECT_TRUE(book.Cell(SheetHeadingRow, column).value(QStringLiteral("bold")).toBool());
    }
    EXPECT_EQ(headings, QStringList({"с", "по", "V м3", "Vсут.м3", "Tн, ч:мм", "Tн за период, ч:мм", "Tн за период, ч"}));

    // Row by row the table's numbers, as numbers with the table's decimals.
    const auto decimalsOf = [](const QString& text) {
        // Derives the expected number format from the grid's text: "12.345" has its point at 2 and
        // a length of 6, which leaves 6 - 2 - 1 = 3 decimals and gives "0.000". A text without a
        // point gives "0".
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        return point < 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(text.size() - point - 1, QLatin1Char('0'));
    };
    for (int r = 1; r <= 31; ++r) {
        SCOPED_TRACE(r);
        // Grid row r, record r - 1 and sheet row SheetFirstRecordRow + r - 1 are the same record.
        // All three offsets are used in this loop and must move together.
        const int row = SheetFirstRecordRow + r - 1;
        EXPECT_EQ(book.Value(row, 1).toString(), RecordDateTime(form.Shown.read.records[r - 1]));
        if (r >= 2)
            EXPECT_EQ(book.Value(row, 0).toString(), RecordDateTime(form.Shown.read.records[r - 2]));
        for (int column : {1, 2}) {
            // The cell must be a number and not a text that looks like one, or the sums below
            // would leave it out.
            ASSERT_TRUE(book.Value(row, column + 1).isDouble());
            EXPECT_EQ(book.Value(row, column + 1).toDouble(), GridCell(column, r).toDouble());
            EXPECT_EQ(book.Cell(row, column + 1).value(QStringLiteral("format")).toString(), decimalsOf(GridCell(column, r)));
        }
        // Joins the grid's separate hours and minutes: 5 and 7 become "5:07". The minutes need the
        // leading zero, the hours do not.
        EXPECT_EQ(book.Value(row, 4).toString(),
                  QStringLiteral("%1:%2").arg(GridCell(3, r).toInt()).arg(GridCell(4, r).toInt(), 2, 10, QLatin1Char('0')));
        EXPECT_EQ(book.Value(row, 5).toString(), r == 1 ? QStringLiteral("0:00") : QString(GridCell(5, r)).replace('.', ':'));
        // The hours themselves, shown with 4 decimals: they sum exactly.
        EXPECT_NEAR(book.Value(row, 6).toDouble(), Hours(GridCell(5, r)), 1e-9);
        EXPECT_EQ(book.Cell(row, 6).value(QStringLiteral("format")).toString(), QStringLiteral("0.0000"));
    }

    // The totals: formulas over the record rows whose results are the
    // table's totals, and what a spreadsheet computes of them.
    const int totals = SheetFirstRecordRow + 31;
    EXPECT_EQ(book.Value(totals, 0).toString(), QStringLiteral("итого"));
    EXPECT_EQ(book.Value(totals, 3).toString(), QStringLiteral("=SUM(D8:D38)"));
    EXPECT_EQ(book.Value(totals, 6).toString(), QStringLiteral("=SUM(G8:G38)"));
    // A viewer that does not calculate shows this stored result, so it has to equal the table's
    // total. Summing the record cells instead may differ a little, because each of them has been
    // rounded.
    EXPECT_DOUBLE_EQ(book.Cached(totals, 3).toDouble(), GridCell(2, 32).toDouble());
    EXPECT_NEAR(book.Cached(totals, 6).toDouble(), Hours(GridCell(5, 32)), 1e-9);
    const std::optional<double> volumeSum = EvaluateSum(book, book.Value(totals, 3).toString());
    ASSERT_TRUE(volumeSum);
    // 30 periods each rounded to its 3 decimals.
    EXPECT_NEAR(*volumeSum, GridCell(2, 32).toDouble(), 30 * 0.0005);
    // The hours are stored unrounded and only shown with 4 decimals, so this sum may be held to
    // 1e-9, unlike the volume's.
    const std::optional<double> hoursSum = EvaluateSum(book, book.Value(totals, 6).toString());
    ASSERT_TRUE(hoursSum);
    EXPECT_NEAR(*hoursSum, Hours(GridCell(5, 32)), 1e-9);

    // Every column is as wide as the longest value it shows.
    const std::pair<const char*, int> longest[] = {{"A", 16}, {"B", 16}, {"C", 9}, {"F", 18}, {"G", 15}};
    // The lengths are counted in characters: "2014-09-01T00:59" has 16, and the headings "Tн за
    // период, ч:мм" and "Tн за период, ч" have 18 and 15.
    for (const auto& [letter, length] : longest)
        EXPECT_GE(book.widths.value(QLatin1String(letter)).toDouble(), length) << letter;
}

// A read that loses the meter still counts as a read: no message appears, and all 25 records keep
// their rows. Each output must then show the gap and mark its totals as incomplete, so that a
// partial total is not taken for the day's.
TEST_F(ExportTest, AMeterSilentFromHour2LeavesEmptyValuesAndIncompleteTotalsOutsideTheGrid)
{
    TForm1& form = StartOnMeter();
    // Records 0 and 1 answer; from record 2 (hour 2, index 7010) nothing.
    sim_->OnRequest(MeterSim::ArchiveRequestOf(7010), [this] { sim_->SetSilent(true); });
    Read(form.ButtonS, {2014, 10, 14}, 0);
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    // The grid shows nothing for them either, shaded.
    EXPECT_EQ(form.StringGrid1->Cells(1, 3), QString());
    EXPECT_TRUE(form.StringGrid1->RowShade(3).isValid());

    const QString csv = out_ + QStringLiteral("/day.csv");
    SaveCsv(csv);
    const QList<QStringList> rows = PythonCsv(csv);
    ASSERT_EQ(rows.size(), 27);
    EXPECT_FALSE(rows[2][2].isEmpty());
    // An unanswered row still states its period, taken from the hours asked for. Fields 2 to 7 are
    // empty, and empty rather than 0, as a 0 would read as an hour without flow.
    EXPECT_EQ(rows[3].mid(0, 2), QStringList({QStringLiteral("2014-10-14T01:59"), QStringLiteral("2014-10-14T02:59")}));
    for (int r = 3; r <= 25; ++r)
        EXPECT_EQ(rows[r].mid(2, 6), QStringList(6, QString())) << "row " << r;
    EXPECT_EQ(rows[26][2], QStringLiteral("итого (неполные)"));
    EXPECT_EQ(rows[26][3], GridCell(2, 26));

    form.Export->CopyTableAction()->trigger();
    const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    // The label "2" followed by five tabs: the line keeps all six cells, so the columns stay
    // aligned when it is pasted.
    EXPECT_EQ(lines[3], QStringLiteral("2\t\t\t\t\t"));
    // The totals cover the hour between the two answers.
    EXPECT_TRUE(lines[26].startsWith(QStringLiteral("За 01 ч\t0\t") + GridCell(2, 26))) << lines[26].toStdString();

    ReportInput input = form.ReportInputFromWindow();
    const QList<ReportPage> pages = ComposeReport(input);
    ASSERT_EQ(pages.size(), 1);
    // On this page hour h stands at line index 8 + 2h: 12 for hour 2, and 58 for the totals, which
    // follow hour 24 as a 26th entry.
    EXPECT_EQ(pages[0].lines[12].text,
              QStringLiteral("|                          |        2  |    нет ответа  |                |          |               |"));
    EXPECT_TRUE(pages[0].lines[58].text.startsWith(QStringLiteral("|                          | За 01 ч   |")));
    EXPECT_TRUE(pages[0].lines[58].text.endsWith(QStringLiteral(" |  (неполные)   |")));

    const QString xlsx = out_ + QStringLiteral("/day.xlsx");
    SaveXlsx(xlsx);
    ASSERT_EQ(errors_, QStringList());
    const ReadBackWorkbook book = ReadWorkbook(xlsx);
    ASSERT_EQ(book.rows.size(), SheetFirstRecordRow + 26);
    for (int column = 2; column <= 6; ++column) {
        // Hour 1, the last one answered, is the contrast: its cells are filled in and unshaded.
        // Columns 4 and 5 are excepted because they hold times as h:mm text and not as numbers.
        EXPECT_TRUE(book.Value(SheetFirstRecordRow + 1, column).isDouble() || column == 4 || column == 5);
        EXPECT_TRUE(book.Value(SheetFirstRecordRow + 2, column).isNull()) << column;
        EXPECT_EQ(book.Cell(SheetFirstRecordRow + 2, column).value(QStringLiteral("fill")).toString(),
                  QStringLiteral("FFFFE8A0"))
            << column;
        EXPECT_TRUE(book.Cell(SheetFirstRecordRow + 1, column).value(QStringLiteral("fill")).isNull()) << column;
    }
    EXPECT_EQ(book.Value(SheetFirstRecordRow + 25, 0).toString(), QStringLiteral("итого (неполные)"));
    // Records 2 to 24 got no answer, which is 23 of the 25.
    EXPECT_TRUE(book.Value(4, 1).toString().contains(QStringLiteral("QLM не ответил на 23 из 25 записей")));
}

// When one hour is missing, the next row's change covers two hours. The number alone would look
// like a doubled flow, so each output has to say how many hours it spans: the grid, the copied
// text and the report next to the number, the CSV and the workbook in a column of their own.
TEST_F(ExportTest, AChangeAcrossAnUnansweredHourSaysItsTwoHoursInEveryOutput)
{
    TForm1& form = StartOnMeter();
    // Hour 5 of 14 October (index 7013) goes unanswered: hour 6's row is
    // measured from hour 4.
    sim_->SetMissingRecords({7013});
    Read(form.ButtonS, {2014, 10, 14}, 0);
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    // The leading "::" is needed: the one-argument Hours above, in the unnamed namespace, hides
    // the two-argument function that builds a run of hourly records.
    std::vector<ExpectedRecord> records = ::Hours(7008, 25);
    records[5] = {7013, false};
    ExpectTable(ExpectedTable(records, DayLabels(25), QStringLiteral("За 24 ч ")));

    // Hour 6's row: the meter's volumes of hours 6 and 4 apart, over two hours.
    const ArchiveModel& model = sim_->Model();
    // The model counts in thousandths. Passing the value through float gives it the precision the
    // meter's answer has, and the difference is then taken in double.
    const double volume6 = double(float(model.VolumeMilli(7014, true) / 1000.0));
    const double volume4 = double(float(model.VolumeMilli(7012, true) / 1000.0));
    const int minutes = model.OperatingMinutes(7014, true) - model.OperatingMinutes(7012, true);
    // Splits a cell such as "1.15 за 2 ч" into its number and its span. A cell without the ending
    // has span 1. Hour 6 is in grid row 7, because row 1 holds hour 0.
    const SpannedCell volumeCell = SplitSpannedCell(GridCell(2, 7));
    const SpannedCell timeCell = SplitSpannedCell(GridCell(5, 7));
    EXPECT_TRUE(GridCell(2, 7).endsWith(QStringLiteral(" за 2 ч"))) << GridCell(2, 7).toStdString();
    EXPECT_EQ(volumeCell.span, 2);
    // (the meter's volumes are single precision: their difference to a float's step)
    EXPECT_NEAR(volumeCell.number.toDouble(), volume6 - volume4, 1e-3);
    EXPECT_EQ(GridCell(5, 7), QStringLiteral("%1.%2 за 2 ч").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0')));
    // The hour after it is one hour's again.
    EXPECT_EQ(SplitSpannedCell(GridCell(2, 8)).span, 1);
    EXPECT_EQ(GridCell(2, 8), SplitSpannedCell(GridCell(2, 8)).number);

    form.Export->CopyTableAction()->trigger();
    const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    // The copied text keeps the ending as the grid shows it, whereas the CSV below has the bare
    // number in the field and the span in the last column.
    EXPECT_EQ(lines[7].split(QLatin1Char('\t')).value(2), GridCell(2, 7));
    EXPECT_EQ(lines[7].split(QLatin1Char('\t')).value(5), GridCell(5, 7));

    const QString csv = out_ + QStringLiteral("/day.csv");
    SaveCsv(csv);
    const QList<QStringList> rows = PythonCsv(csv);
    ASSERT_EQ(rows.size(), 27);
    // The last column counts hours after a day read and days after a month read, and its heading
    // changes with it.
    EXPECT_EQ(rows[0].last(), QStringLiteral("часов"));
    EXPECT_EQ(rows[7][3], volumeCell.number);
    EXPECT_EQ(rows[7][6], timeCell.number);
    EXPECT_EQ(rows[7][7], DecimalHours(timeCell.number));
    QStringList spans;
    for (int r = 1; r <= 26; ++r) {
        ASSERT_EQ(rows[r].size(), 10) << "row " << r;
        spans.append(rows[r][9]);
    }
    // One entry for each of hours 1 to 24, so index 4 is hour 5 and index 5 is hour 6. With the
    // base in front and the totals behind there are 26, one for each row below the headings. The
    // 22 ordinary hours and the 2 of hour 6 still add up to 24.
    QStringList expectedSpans(24, QStringLiteral("1"));
    expectedSpans[4] = QString();          // hour 5: unanswered
    expectedSpans[5] = QStringLiteral("2"); // hour 6
    expectedSpans.prepend(QString());      // the base
    expectedSpans.append(QStringLiteral("24"));
    EXPECT_EQ(spans, expectedSpans);

    const QString xlsx = out_ + QStringLiteral("/day.xlsx");
    SaveXlsx(xlsx);
    ASSERT_EQ(errors_, QStringList());
    const ReadBackWorkbook book = ReadWorkbook(xlsx);
    ASSERT_EQ(book.rows.size(), SheetFirstRecordRow + 26);
    EXPECT_EQ(book.Value(SheetHeadingRow, 7).toString(), QStringLiteral("часов"));
    const int hour6 = SheetFirstRecordRow + 6;
    ASSERT_TRUE(book.Value(hour6, 3).isDouble());
    EXPECT_EQ(book.Value(hour6, 3).toDouble(), volumeCell.number.toDouble());
    EXPECT_NEAR(book.Value(hour6, 6).toDouble(), minutes / 60.0, 1e-9);
    EXPECT_EQ(book.Value(hour6, 7).toDouble(), 2.0);
    EXPECT_EQ(book.Value(hour6 + 1, 7).toDouble(), 1.0);
    const int totals = SheetFirstRecordRow + 25;
    // The 25 records fill sheet rows 8 to 32. The empty cells of the base and of hour 5 add
    // nothing, so the sum stays 24.
    EXPECT_EQ(book.Value(totals, 7).toString(), QStringLiteral("=SUM(H8:H32)"));
    EXPECT_EQ(book.Cached(totals, 7).toDouble(), 24.0);

    // The report: the number followed by its span, the time's after it, in
    // the line's width.
    ReportInput input = form.ReportInputFromWindow();
    const QList<ReportPage> pages = ComposeReport(input);
    ASSERT_EQ(pages.size(), 1);
    // Hour 6 is at line index 8 + 2 * 6 = 20.
    const QString line = pages[0].lines[20].text;
    EXPECT_TRUE(line.contains(VolumeText(volumeCell.number.toDouble()).trimmed() + QStringLiteral(" за 2 ч  |")))
        << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral(" |  за 2 ч       |"))) << line.toStdString();
    // The span has to fit into blanks the line already had; a longer line would push the table's
    // right border out of place.
    EXPECT_EQ(line.size(), 101);
}

// The direction belongs to the read and not to the radio buttons. Switching to forward after a
// reverse read must not relabel figures measured in reverse, in the contents or in the file names.
TEST_F(ExportTest, AReverseReadsFilesSayReverseWhateverIsChosenLater)
{
    TForm1& form = StartOnMeter();
    form.RadioButton2->click();
    ReadSeptember();
    form.RadioButton1->click(); // "прямой" chosen after the read

    Choose(PdfItem);
    const QString pdf = out_ + QStringLiteral("/month.pdf");
    EXPECT_EQ(SaveReport(pdf).name, QStringLiteral("QLM_12345_2014-09-01_reverse.pdf"));
    ASSERT_EQ(errors_, QStringList());
    const QList<QStringList> pages = PdfPageLines(pdf);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("| отпуска ( потребления ) воды (реверс) |")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("| | | реверс | | | |")));

    const QString csv = out_ + QStringLiteral("/month.csv");
    // A reverse read is marked in the name of every kind of file. For a forward read only the
    // report's name states the direction; the CSV and the workbook leave it out.
    EXPECT_EQ(SaveCsv(csv).name, QStringLiteral("QLM_12345_2014-09-01_reverse.csv"));
    const QList<QStringList> rows = PythonCsv(csv);
    ASSERT_EQ(rows.size(), 33);
    for (int r = 1; r <= 32; ++r)
        EXPECT_EQ(rows[r][8], QStringLiteral("обратный")) << "row " << r;

    const QString xlsx = out_ + QStringLiteral("/month.xlsx");
    EXPECT_EQ(SaveXlsx(xlsx).name, QStringLiteral("QLM_12345_2014-09-01_reverse.xlsx"));
    EXPECT_EQ(ReadWorkbook(xlsx).Value(3, 1).toString(), QStringLiteral("обратный"));
    ASSERT_EQ(errors_, QStringList());
}

// The counterpart of the PDF test for the workbook: one message, no file left, no folder
// remembered and the gate released.
TEST_F(ExportTest, AWorkbookThatCannotBeWrittenGivesOneMessageNamingTheFile)
{
    TForm1& form = StartOnMeter();
    Read(form.ButtonS, {2014, 10, 14}, 0);
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    // Not even root may make a file in /proc.
    SaveXlsx(QStringLiteral("/proc/QLM.xlsx"));
    ASSERT_EQ(errors_.size(), 1);
    const QStringList message = errors_[0].split(QLatin1Char('\n'));
    ASSERT_EQ(message.size(), 2) << errors_[0].toStdString();
    EXPECT_EQ(message[0], QStringLiteral("Не удалось сохранить файл \"/proc/QLM.xlsx\""));
    EXPECT_FALSE(message[1].trimmed().isEmpty());
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/QLM.xlsx")));
    EXPECT_FALSE(Settings().contains(QLatin1String(LastSaveFolderKey)));
    EXPECT_FALSE(form.Gate().Held());
}

// Ctrl+C copies a block of several cells as selected, but with nothing or just one cell selected
// it copies the whole table. The menu's action takes the whole table in every case.
TEST_F(ExportTest, CopiedTextOfADayRead)
{
    TForm1& form = StartOnMeter();
    Read(form.ButtonS, {2014, 10, 14}, 0);
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    TStringGrid* grid = form.StringGrid1;

    // Nothing selected: Ctrl+C copies the whole table, headings to totals.
    grid->clearSelection();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    const QString whole = QGuiApplication::clipboard()->text();
    ASSERT_TRUE(whole.endsWith(QLatin1Char('\n')));
    // The closing newline is cut off before the split, which would otherwise add an empty 28th
    // line.
    const QStringList lines = whole.chopped(1).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 27);
    EXPECT_EQ(lines[0] + QLatin1Char('\n'), QString(Headings).replace(QStringLiteral("Vсут"), QStringLiteral("Vчас")));
    EXPECT_TRUE(lines[1].startsWith(QLatin1Char('\t')));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("1\t")));
    EXPECT_TRUE(lines[25].startsWith(QStringLiteral("24\t")));
    EXPECT_TRUE(lines[26].startsWith(QStringLiteral("За 24 ч\t0\t")));
    for (int r = 0; r < 27; ++r) {
        QStringList cells;
        for (int column = 0; column < 6; ++column)
            cells.append(GridCell(column, r));
        EXPECT_EQ(lines[r].split(QLatin1Char('\t')), cells) << "row " << r;
    }

    // A block: just its cells.
    grid->setRangeSelected(QTableWidgetSelectionRange(2, 1, 3, 2), true);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), GridCell(1, 2) + QLatin1Char('\t') + GridCell(2, 2) +
                                                        QLatin1Char('\n') + GridCell(1, 3) + QLatin1Char('\t') +
                                                        GridCell(2, 3) + QLatin1Char('\n'));
    // The menu's item copies the whole table whatever is selected.
    form.Export->CopyTableAction()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), whole);
    // One cell: the whole table again.
    grid->clearSelection();
    // setRangeSelected adds to the selection, so the earlier block is cleared first. The clipboard
    // is emptied as well, because it already holds the whole table and the check would pass even
    // if the key did nothing.
    grid->setRangeSelected(QTableWidgetSelectionRange(5, 2, 5, 2), true);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), whole);
}

// Covers the two states in which there is little or nothing to export: a window that has read
// nothing, and one held by a running flow.
TEST_F(ExportTest, BeforeTheFirstReadOnlyTheHeadingsAndNothingWhileAFlowHoldsTheWindow)
{
    TForm1& form = StartForm();
    // A right click (or the Menu key) shows the grid's actions.
    EXPECT_EQ(form.StringGrid1->contextMenuPolicy(), Qt::ActionsContextMenu);
    const QList<QAction*> actions = form.StringGrid1->actions();
    ASSERT_TRUE(actions.contains(form.Export->CopyTableAction()));
    ASSERT_TRUE(actions.contains(form.Export->SaveCsvAction()));
    ASSERT_TRUE(actions.contains(form.Export->SaveXlsxAction()));
    EXPECT_EQ(form.Export->CopyTableAction()->text(), QStringLiteral("Копировать таблицу"));
    EXPECT_EQ(form.Export->SaveCsvAction()->text(), QStringLiteral("Сохранить таблицу (CSV)\u2026"));
    EXPECT_EQ(form.Export->SaveXlsxAction()->text(), QStringLiteral("Сохранить таблицу (Excel)\u2026"));

    form.Export->CopyTableAction()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Headings);
    const QString path = out_ + QStringLiteral("/headings.csv");
    SaveCsv(path);
    // Headings that contain a comma are quoted, as the comma also parts the fields. Without a read
    // the file is just this one line.
    EXPECT_EQ(Contents(path), QByteArrayLiteral("\xEF\xBB\xBF") +
                                  QStringLiteral("с,по,V м3,Vсут.м3,\"Tн,ч\",\"Tн,мин\",\"Tн,ч.мин\",\"Tн,ч десятичные\","
                                                 "направление,дней\r\n")
                                      .toUtf8());

    // A known text is put on the clipboard, so that any copy made while the window is held would
    // be seen to replace it.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    {
        // Holds the gate until the end of this block. The menu's action and the key are tried
        // separately, since disabling the action does not by itself show that the grid's key
        // handling is blocked too.
        FlowLock flow(form.Gate());
        EXPECT_FALSE(form.Export->CopyTableAction()->isEnabled());
        EXPECT_FALSE(form.Export->SaveCsvAction()->isEnabled());
        EXPECT_FALSE(form.Export->SaveXlsxAction()->isEnabled());
        form.Export->CopyTableAction()->trigger();
        QTest::keyClick(form.StringGrid1, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    }
    // The lock has gone out of scope, and that alone must enable the actions again.
    EXPECT_TRUE(form.Export->CopyTableAction()->isEnabled());
    EXPECT_TRUE(form.Export->SaveCsvAction()->isEnabled());
    EXPECT_TRUE(form.Export->SaveXlsxAction()->isEnabled());
    EXPECT_EQ(errors_, QStringList());
}

} // namespace
