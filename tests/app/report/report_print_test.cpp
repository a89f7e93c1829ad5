/*
 * Drives the form's report button and checks what comes out: the messages in errors_, the
 * clipboard title, the resolution kept in S, and the text of the PDF pages. A test loads a stored
 * scenario into the form, hands ReportPrinter a printer that writes to pdf_, clicks, then reads
 * the file back and compares it with golden pages. Messages gather in errors_, so a test that
 * expects one and goes on must clear it before the next click.
 */
#include "form_fixture.h"
#include "no_printers.h"
#include "period_window.h"
#include "report_window.h"

#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>

#include "widgets/string_grid.h"

namespace {

// These tests print to PDF files only.
const bool noCups = (KeepPrintersAway(), true);

class ReportPrintTest : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        StartForm();
        // Only a path: no file is made here, so a test that finds none at pdf_ after a click knows
        // that no document was left behind.
        pdf_ = Folder() + QStringLiteral("/report.pdf");
    }

    // click() runs the connected handler before it returns, so the results can be checked on the
    // next line without an event loop.
    void Click() { form_->Button2->click(); }

    QString pdf_;
};

TEST_F(ReportPrintTest, WithoutAPrinterStartUpBindsNothingAndTheReportSaysSo)
{
    EXPECT_EQ(errors_, QStringList());
    // No printer is bound at start-up, which is why the tests that print assign ReportPrinter
    // themselves.
    EXPECT_EQ(form_->ReportPrinter, nullptr);
    // Only the PDF file to choose.
    EXPECT_EQ(form_->printerall->count(), 1);
    EXPECT_EQ(form_->printerall->itemText(0), QStringLiteral("PDF-файл"));
    EXPECT_EQ(form_->printerall->currentText(), QStringLiteral("Выбор принтера"));

    LoadScenario(*form_, ScenarioNamed("day_oct14_forward"));
    Click();
    EXPECT_EQ(errors_, QStringList({QStringLiteral(
                           "Принтер для отчета не выбран: выберите принтер или \"PDF-файл\" в списке \"Выбор принтера\"")}));
    EXPECT_TRUE(form_->Button2->isEnabled());
}

TEST_F(ReportPrintTest, NoMeterIdentifiedSaysThereIsNothingToReportAndLeavesClipboardAndPrinterAlone)
{
    LoadScenario(*form_, ScenarioNamed("day_oct14_forward"));
    form_->nomerqlm->setText(QStringLiteral("0000"));
    form_->ReportPrinter = PdfPrinter(pdf_);
    // A marker: a report that gets past its first checks replaces the clipboard with its title, so
    // finding this text unchanged shows that the click stopped earlier.
    QGuiApplication::clipboard()->setText(QStringLiteral("left by another program"));
    Click();
    EXPECT_EQ(errors_, QStringList{QStringLiteral("Нет записей для отчета")});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("left by another program"));
    EXPECT_FALSE(QFile::exists(pdf_));
    // Still 0, where a report that gets further leaves 1200: the printer was not even asked for
    // its resolution.
    EXPECT_EQ(form_->S.PrinterDpiX, 0);
    EXPECT_TRUE(form_->Button2->isEnabled());
}

// A read that never got to its records (here its port cannot be opened)
// leaves nothing to report, whatever meter was identified before; a change
// of the period makes the table an empty one again, whose report prints.
TEST_F(ReportPrintTest, AReadThatGotNoRecordSaysThereIsNothingToReport)
{
    LoadScenario(*form_, ScenarioNamed("day_oct14_forward"));
    form_->ReportPrinter = PdfPrinter(pdf_);
    form_->cbPort->setEditText(Folder() + QStringLiteral("/no-such-port"));
    ChooseStart(*form_, {2014, 10, 14}, 0);
    form_->ButtonS->click();
    ASSERT_EQ(errors_.size(), 1);
    errors_.clear();
    // Rules out the "0000" case of the test above: the refusal below comes from the failed read,
    // not from an unidentified meter.
    ASSERT_NE(form_->nomerqlm->text(), QStringLiteral("0000"));

    Click();
    EXPECT_EQ(errors_, QStringList{QStringLiteral("Нет записей для отчета")});
    EXPECT_FALSE(QFile::exists(pdf_));

    errors_.clear();
    ChooseStart(*form_, {2014, 10, 13}, 0);
    Click();
    EXPECT_EQ(errors_, QStringList());
    EXPECT_EQ(PdfPageCount(pdf_), 1);
}

// The scenario names the stored table, its golden pages and the test itself, so it must be unique
// and hold only letters, digits and underscores. The title is the UTF-8 text expected on the
// clipboard, padding spaces included.
struct RenderCase {
    const char* scenario;
    const char* title;
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would show the struct
// as raw bytes.
void PrintTo(const RenderCase& c, std::ostream* out)
{
    *out << c.scenario;
}

class ReportRenderTest : public ReportPrintTest, public testing::WithParamInterface<RenderCase> {};

TEST_P(ReportRenderTest, OneDocumentWithTheComposedPages)
{
    const ReportScenario& scenario = ScenarioNamed(GetParam().scenario);
    LoadScenario(*form_, scenario);
    form_->ReportPrinter = PdfPrinter(pdf_);
    Click();
    ASSERT_EQ(errors_, QStringList());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(GetParam().title));
    EXPECT_EQ(form_->S.PrinterDpiX, 1200);
    EXPECT_EQ(form_->S.PrinterDpiY, 1200);
    EXPECT_TRUE(form_->Button2->isEnabled());

    // Asserted, not just expected, because the loop below indexes by page. Golden pages count from
    // 1 and the list from 0.
    ASSERT_EQ(PdfPageCount(pdf_), scenario.pages);
    const QList<QStringList> pages = PdfPageLines(pdf_);
    ASSERT_EQ(pages.size(), scenario.pages);
    for (int p = 0; p < pages.size(); ++p)
        EXPECT_EQ(pages[p], Collapsed(ReadGoldenPage(scenario.name, p + 1))) << "page " << p + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Reads, ReportRenderTest,
    testing::Values(RenderCase{"day_oct14_forward", "Otchet_po_QLM_N_ 1234_c_00:59 14-10_do_00:59 15-10  2014"},
                    RenderCase{"day_oct14_reverse", "Otchet_po_QLM_N_ 1234_c_00:59 14-10_do_00:59 15-10  2014"},
                    RenderCase{"month_feb2015_forward", "Otchet_po_QLM_N_12345_c_   01-02_do_   28-02  2015"},
                    RenderCase{"month_oct2014_stopped_reverse", "Otchet_po_QLM_N_  987_c_   01-10_do_  2014"}),
    [](const testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.scenario); });

// A read prints its own direction (tests/app/e2e); a table no read of this run
// filled has none, and takes the one chosen when it is printed.
TEST_F(ReportPrintTest, ATableOfNoReadTakesTheDirectionChosenAtPrintTime)
{
    LoadScenario(*form_, ScenarioNamed("day_oct14_forward"));
    // Chosen after the forward scenario is loaded: the same table must now print as the reverse
    // scenario's golden page.
    form_->RadioButton2->setChecked(true);
    form_->ReportPrinter = PdfPrinter(pdf_);
    Click();
    ASSERT_EQ(errors_, QStringList());
    const QList<QStringList> pages = PdfPageLines(pdf_);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0], Collapsed(ReadGoldenPage("day_oct14_reverse", 1)));
}

TEST_F(ReportPrintTest, TheErrorWordIsPrintedPaddedAndKept)
{
    LoadScenario(*form_, ScenarioNamed("month_oct2014_stopped_reverse"));
    form_->ReportPrinter = PdfPrinter(pdf_);
    Click();
    ASSERT_EQ(errors_, QStringList());
    EXPECT_EQ(form_->Shown.read.fromText, QStringLiteral("00:59 01-10"));
    // Two spaces, six letters and three spaces make 11 characters, the width of "00:59 01-10"
    // above, so the printed line keeps its columns.
    EXPECT_EQ(form_->Shown.read.toText, QStringLiteral("  ошибка   "));
    // The next report prints the same line from the kept text.
    Click();
    ASSERT_EQ(errors_, QStringList());
    const QList<QStringList> pages = PdfPageLines(pdf_);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[1], Collapsed(ReadGoldenPage("month_oct2014_stopped_reverse", 2)));
}

TEST_F(ReportPrintTest, ACellThatIsNoNumberStopsBeforeTheDocument)
{
    LoadScenario(*form_, ScenarioNamed("month_feb2015_forward"));
    form_->SetTableCell(2, 12, QStringLiteral("12,5"));
    form_->ReportPrinter = PdfPrinter(pdf_);
    Click();
    EXPECT_EQ(errors_, QStringList({QStringLiteral("\"12,5\" не является числом")}));
    EXPECT_FALSE(QFile::exists(pdf_));
    // The title and the resolution come first.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Otchet_po_QLM_N_12345_c_   01-02_do_   28-02  2015"));
    EXPECT_EQ(form_->S.PrinterDpiX, 1200);
    EXPECT_TRUE(form_->Button2->isEnabled());
}

// Needs a report that goes on to another page: the day scenario prints one page and would never
// reach OnNewPage.
TEST_F(ReportPrintTest, PrintingHoldsTheFlowLockAndAPrinterErrorAbandonsTheDocument)
{
    LoadScenario(*form_, ScenarioNamed("month_feb2015_forward"));
    auto printer = std::make_unique<ProbePrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf_);
    // Both start as true, so finding them false afterwards also proves that the callback ran. It
    // captures them by reference and must not fire once this test has returned.
    bool reportEnabled = true;
    bool connectEnabled = true;
    printer->OnNewPage = [&] {
        reportEnabled = form_->Button2->isEnabled();
        connectEnabled = form_->btnConnect->isEnabled();
        return false;
    };
    form_->ReportPrinter = std::move(printer);
    Click();
    EXPECT_FALSE(reportEnabled);
    EXPECT_FALSE(connectEnabled);
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].contains(QStringLiteral("не удалось начать новую страницу"))) << errors_[0].toStdString();
    // The failure comes after the document has begun, so the partly written file has to be gone
    // too.
    EXPECT_FALSE(QFile::exists(pdf_));
    EXPECT_TRUE(form_->Button2->isEnabled());
    EXPECT_TRUE(form_->btnConnect->isEnabled());
}

TEST_F(ReportPrintTest, ADocumentThatCannotBeginIsReportedAndNothingIsRemoved)
{
    LoadScenario(*form_, ScenarioNamed("day_oct14_forward"));
    // A folder where the file should go: the document cannot begin.
    form_->ReportPrinter = PdfPrinter(Folder());
    Click();
    EXPECT_EQ(errors_, QStringList({QStringLiteral("Не удалось начать печать на принтере \"%1\"").arg(Folder())}));
    // Unlike a failed page, a failed start must leave the output path alone: here it is a folder
    // that was there before.
    EXPECT_TRUE(QFileInfo(Folder()).isDir());
    EXPECT_TRUE(form_->Button2->isEnabled());
}

// Pixels are millimetres × dpi / 25.4, rounded to nearest: 10 mm at 600 dpi is 236.2, giving 236,
// and 13 mm at 300 dpi is 153.5, giving 154. The rows with unequal dpi catch a mix-up of the two
// axes.
TEST_F(ReportPrintTest, PrinterCoordinatesRoundMillimetresToPixels)
{
    struct Case {
        int dpiX, dpiY, millimetres, x, y;
    } const cases[] = {
        {600, 600, 10, 236, 236},   {600, 600, 268, 6331, 6331}, {300, 300, 13, 154, 154},
        {1200, 1200, 265, 12520, 12520}, {96, 72, 10, 38, 28},  {254, 127, 10, 100, 50},
    };
    for (const Case& c : cases) {
        form_->S.PrinterDpiX = c.dpiX;
        form_->S.PrinterDpiY = c.dpiY;
        EXPECT_EQ(form_->PRINTERCOORDX(c.millimetres), c.x) << c.dpiX << " dpi, " << c.millimetres << " mm";
        EXPECT_EQ(form_->PRINTERCOORDY(c.millimetres), c.y) << c.dpiY << " dpi, " << c.millimetres << " mm";
    }
}

} // namespace
