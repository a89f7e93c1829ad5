/*
 * Drives the report form's printer list and print button against a private CUPS server, then
 * checks where the default printer, the report's printer and the finished jobs ended up. A test
 * first adds queues, then starts the form, then picks or types a name and clicks Button2. Queues
 * come first because the list is filled once, at start-up. Results are read from several sides:
 * the printer held by the form, the default CUPS reports, the lpoptions file, the page log and job
 * counts, and the error messages collected in errors_.
 */
#include "form_fixture.h"
#include "private_cups.h"
#include "report_window.h"
#include "results_export.h"
#include "save_dialog_answer.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QApplication>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// The comma operator runs KeepUserSettingsAway() while the program's globals are set up, ahead of
// the test bodies. The value is always true and carries no information; the call is what matters.
const bool noUserSettings = (KeepUserSettingsAway(), true);

class PrinterChoiceTest : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        QLM_REQUIRE_PRIVATE_CUPS();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with
        // queues left from another one.
        ASSERT_TRUE(cups_.Reset());
    }

    // Leaving serverDefault empty gives a server without a default, which some tests rely on. The
    // default is set after the loop because it names one of the queues just added. A failed
    // assertion here leaves this helper only; the calling test runs on.
    void AddQueues(const QStringList& names, const QString& serverDefault = {})
    {
        for (const QString& name : names)
            ASSERT_TRUE(cups_.AddQueue(name));
        if (!serverDefault.isEmpty()) {
            ASSERT_TRUE(cups_.SetServerDefault(serverDefault));
        }
    }

    // A choice from the drop-down list: the box's text changes, then the
    // choice itself is reported.
    void Choose(const QString& name)
    {
        // findText gives -1 for a name that is not in the list. Setting that index would clear the
        // selection instead of choosing something, so the helper stops first.
        const int index = form_->printerall->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        form_->printerall->setCurrentIndex(index);
        // Qt emits textActivated for a user's action, not for setCurrentIndex, so the signal is
        // sent by hand. It also goes out when the index stays the same, as in choosing "zeta"
        // twice.
        emit form_->printerall->textActivated(form_->printerall->itemText(index));
    }

    // An empty string means the form holds no printer at all.
    QString Bound() const { return form_->ReportPrinter ? form_->ReportPrinter->printerName() : QString(); }

    // A missing file and an empty one both give an empty string, so tests that must prove nothing
    // was written ask QFile::exists instead.
    QString Lpoptions() const
    {
        QFile file(cups_.LpoptionsPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The server object is shared between tests, so whatever one test changes lasts until Reset()
    // in the next SetUp.
    PrivateCups& cups_ = PrivateCups::Instance();
};

TEST_F(PrinterChoiceTest, StartUpListsThePrintersInTheSystemsOrderAndChangesNothing)
{
    AddQueues({QStringLiteral("zeta"), QStringLiteral("Alpha"), QStringLiteral("Microsoft_XPS_Document_Writer"),
               QStringLiteral("beta_office")},
              QStringLiteral("beta_office"));
    StartForm();
    EXPECT_EQ(errors_, QStringList());
    QStringList items;
    for (int i = 0; i < form_->printerall->count(); ++i)
        items.append(form_->printerall->itemText(i));
    // The queues were added as zeta, Alpha, Microsoft_XPS_Document_Writer, beta_office. The
    // expected order ignores case, so "beta_office" stands before "Microsoft", and the PDF entry
    // comes after all printers: four queues and one entry make five.
    EXPECT_EQ(items, QStringList({QStringLiteral("Alpha"), QStringLiteral("beta_office"),
                                  QStringLiteral("Microsoft_XPS_Document_Writer"), QStringLiteral("zeta"),
                                  QStringLiteral("PDF-файл")}));
    // No item is selected although a default printer exists; the box shows its prompt, while the
    // report is already bound to the default.
    EXPECT_EQ(form_->printerall->currentIndex(), -1);
    EXPECT_EQ(form_->printerall->currentText(), QStringLiteral("Выбор принтера"));
    EXPECT_EQ(Bound(), QStringLiteral("beta_office"));
    EXPECT_EQ(cups_.DefaultDestination(), QStringLiteral("beta_office"));
    EXPECT_FALSE(QFile::exists(cups_.LpoptionsPath()));

    // The list is filled once: a printer added later is not in it.
    ASSERT_TRUE(cups_.AddQueue(QStringLiteral("gamma")));
    EXPECT_EQ(form_->printerall->count(), 5);
}

TEST_F(PrinterChoiceTest, ChoosingAPrinterMakesItTheDefaultAndBindsTheReport)
{
    AddQueues({QStringLiteral("zeta"), QStringLiteral("Alpha"), QStringLiteral("beta_office")},
              QStringLiteral("beta_office"));
    StartForm();
    // The repeated "zeta" covers choosing the current printer again. The last name equals the
    // server's default and must still be written to lpoptions as the user's own choice.
    for (const char* name : {"zeta", "zeta", "Alpha", "beta_office"}) {
        Choose(QString::fromLatin1(name));
        EXPECT_EQ(cups_.DefaultDestination(), QString::fromLatin1(name));
        EXPECT_EQ(Bound(), QString::fromLatin1(name));
        // The newline in the pattern makes the name end there, so a longer name that merely begins
        // with this one does not match.
        EXPECT_TRUE(Lpoptions().contains(QStringLiteral("Default %1\n").arg(QLatin1String(name))))
            << Lpoptions().toStdString();
    }
    EXPECT_EQ(errors_, QStringList());
}

TEST_F(PrinterChoiceTest, TypingChangesTheDefaultOnlyWhenTheWholeNameIsThere)
{
    AddQueues({QStringLiteral("zeta"), QStringLiteral("Alpha")}, QStringLiteral("Alpha"));
    StartForm();
    // Selecting everything makes the first key replace the prompt text instead of adding to it.
    form_->printerall->lineEdit()->selectAll();
    QTest::keyClicks(form_->printerall->lineEdit(), QStringLiteral("zet"));
    // Inline completion would have turned this into "zeta" one key early; the text has to stay as
    // typed.
    EXPECT_EQ(form_->printerall->currentText(), QStringLiteral("zet"));
    EXPECT_EQ(cups_.DefaultDestination(), QStringLiteral("Alpha"));
    EXPECT_FALSE(QFile::exists(cups_.LpoptionsPath()));
    EXPECT_EQ(Bound(), QStringLiteral("Alpha"));

    // The last keystroke makes the default, and the report prints there.
    QTest::keyClicks(form_->printerall->lineEdit(), QStringLiteral("a"));
    EXPECT_EQ(cups_.DefaultDestination(), QStringLiteral("zeta"));
    EXPECT_EQ(Bound(), QStringLiteral("zeta"));
    // Names are matched exactly, case and all.
    form_->printerall->lineEdit()->selectAll();
    // The queue is "Alpha", so "alpha" matches nothing and the printer from the step before, zeta,
    // stays in force.
    QTest::keyClicks(form_->printerall->lineEdit(), QStringLiteral("alpha"));
    EXPECT_EQ(cups_.DefaultDestination(), QStringLiteral("zeta"));
    EXPECT_EQ(Bound(), QStringLiteral("zeta"));
    EXPECT_EQ(errors_, QStringList());
}

TEST_F(PrinterChoiceTest, TheChosenPrinterIsUsedWhateverTheEnvironmentNamesTheDefault)
{
    AddQueues({QStringLiteral("zeta"), QStringLiteral("Alpha")}, QStringLiteral("zeta"));
    const QByteArray lpdest = qgetenv("LPDEST");
    qputenv("LPDEST", "zeta");
    // The guard restores the variable even when an assertion leaves the test early. A null value
    // means it was not set before, which differs from set but empty, so that case removes it
    // again.
    const auto restore = qScopeGuard([&] {
        if (lpdest.isNull())
            qunsetenv("LPDEST");
        else
            qputenv("LPDEST", lpdest);
    });
    StartForm();
    Choose(QStringLiteral("Alpha"));
    // CUPS lets LPDEST override the default kept in lpoptions, so the file itself is read to see
    // that the choice was stored.
    EXPECT_TRUE(Lpoptions().contains(QStringLiteral("Default Alpha\n"))) << Lpoptions().toStdString();
    EXPECT_EQ(Bound(), QStringLiteral("Alpha"));

    LoadScenario(*form_, ScenarioNamed("day_oct14_forward"));
    form_->Button2->click();
    ASSERT_EQ(errors_, QStringList());
    const QList<PrivateCups::PageLogEntry> log = cups_.WaitForPageLog(1);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].queue, QStringLiteral("Alpha"));
}

TEST_F(PrinterChoiceTest, TypingAPrinterNameAsksThePrintSystemForItsPrintersOnce)
{
    const QString name = QStringLiteral("accounting_floor_two"); // 20 characters
    AddQueues({QStringLiteral("zeta"), name}, QStringLiteral("zeta"));
    StartForm();
    form_->show();
    QApplication::setActiveWindow(form_.get());
    // Keyboard focus is delivered in an active window, and the focus change below is what starts
    // the editing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    auto enumerations = [this] { return cups_.RequestCount("CUPS-Get-Printers"); };
    // Start-up makes requests of its own, so the test compares differences from this point and not
    // totals.
    const int before = enumerations();
    form_->printerall->setFocus(); // the editing begins: the destinations are asked for
    form_->printerall->lineEdit()->selectAll();
    const int editing = enumerations();
    EXPECT_EQ(editing - before, 1);
    // Nineteen of the twenty characters are typed. None of them may cause a request, and the
    // unfinished name must leave the report's printer alone.
    QTest::keyClicks(form_->printerall->lineEdit(), name.left(19));
    EXPECT_EQ(enumerations(), editing);
    EXPECT_EQ(Bound(), QStringLiteral("zeta"));
    // The last key makes the choice; writing it, the print system's library
    // asks for the printers once more itself.
    QTest::keyClicks(form_->printerall->lineEdit(), name.right(1));
    EXPECT_LE(enumerations() - editing, 1);
    EXPECT_EQ(cups_.DefaultDestination(), name);
    EXPECT_EQ(Bound(), name);
    EXPECT_EQ(errors_, QStringList());
}

// A queue that answers nothing for a while: the server stopped where it is.
// The report's hand-over waits for it, the window does not.
TEST_F(PrinterChoiceTest, AReportHandedToASlowQueueLeavesTheWindowResponsive)
{
    AddQueues({QStringLiteral("zeta")}, QStringLiteral("zeta"));
    StartForm();
    LoadScenario(*form_, ScenarioNamed("day_oct14_forward"));

    std::mutex mutex;
    std::condition_variable resumed;
    bool resume = false;
    // Should the window not get its turn, the server goes on after a while
    // all the same, so the test fails instead of hanging.
    cups_.Pause(true);
    // The wait ends when resume is set or after 20 seconds, and either way the server is let go.
    // Because the predicate is checked first, a resume set before this thread starts waiting is
    // not lost. The mutex guards resume, which both threads touch.
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        resumed.wait_for(lock, std::chrono::seconds(20), [&] { return resume; });
        cups_.Pause(false);
    });
    bool ranWhilePrinting = false;
    QTimer::singleShot(100, form_.get(), [&] {
        // This runs while the click below is still in progress, provided that click lets the event
        // loop turn. If it blocked instead, ranWhilePrinting would still be false when the click
        // returned.
        ranWhilePrinting = form_->Gate().Held() && !form_->Button2->isEnabled();
        // Qt ignores click() on a disabled button; the job count of 1 further down confirms it.
        form_->Button2->click(); // a second press starts nothing
        const std::lock_guard lock(mutex);
        resume = true;
        resumed.notify_one();
    });
    form_->Button2->click();
    {
        // Releases the watchdog also when the timer never fired, so join() does not sit out the
        // full 20 seconds.
        const std::lock_guard lock(mutex);
        resume = true;
        resumed.notify_one();
    }
    // The thread uses this function's locals by reference, and destroying a joinable std::thread
    // ends the program. For that reason no fatal assertion may stand between its start and this
    // join.
    watchdog.join();

    EXPECT_TRUE(ranWhilePrinting);
    EXPECT_EQ(errors_, QStringList());
    const QList<PrivateCups::PageLogEntry> log = cups_.WaitForPageLog(1);
    EXPECT_EQ(log.size(), 1);
    EXPECT_EQ(cups_.JobCount(QStringLiteral("zeta")), 1);
    EXPECT_TRUE(form_->Button2->isEnabled());
    EXPECT_FALSE(form_->Gate().Held());
}

TEST_F(PrinterChoiceTest, WithoutADefaultPrinterAChoiceStillWorks)
{
    AddQueues({QStringLiteral("zeta"), QStringLiteral("Alpha")});
    StartForm();
    EXPECT_EQ(errors_, QStringList());
    // With no default there is nothing to bind, so the form starts without a printer object and
    // without an error. The print click is what reports the missing choice.
    EXPECT_EQ(form_->ReportPrinter, nullptr);
    EXPECT_EQ(cups_.DefaultDestination(), QString());

    LoadScenario(*form_, ScenarioNamed("day_oct14_forward"));
    form_->Button2->click();
    EXPECT_EQ(errors_, QStringList({QStringLiteral(
                           "Принтер для отчета не выбран: выберите принтер или \"PDF-файл\" в списке \"Выбор принтера\"")}));
    EXPECT_EQ(cups_.JobCount(QStringLiteral("zeta")) + cups_.JobCount(QStringLiteral("Alpha")), 0);

    Choose(QStringLiteral("zeta"));
    EXPECT_EQ(cups_.DefaultDestination(), QStringLiteral("zeta"));
    EXPECT_EQ(Bound(), QStringLiteral("zeta"));
    // The one error is still that from the click before; choosing a printer added none.
    EXPECT_EQ(errors_.size(), 1);
}

TEST_F(PrinterChoiceTest, ThePdfFileChangesNoPrinterAndSendsNoJob)
{
    AddQueues({QStringLiteral("zeta"), QStringLiteral("Alpha")}, QStringLiteral("Alpha"));
    StartForm();
    // The PDF entry redirects the report but leaves the bound printer in place, so Bound() still
    // says Alpha.
    Choose(QStringLiteral("PDF-файл"));
    EXPECT_EQ(cups_.DefaultDestination(), QStringLiteral("Alpha"));
    EXPECT_FALSE(QFile::exists(cups_.LpoptionsPath()));
    EXPECT_EQ(Bound(), QStringLiteral("Alpha"));

    LoadScenario(*form_, ScenarioNamed("month_feb2015_forward"));
    const QString saved = Folder() + QStringLiteral("/report.pdf");
    {
        // The answer must exist before the click, because the click brings up the save dialog it
        // responds to.
        SaveDialogAnswer answer(saved);
        form_->Button2->click();
        EXPECT_TRUE(answer.Offered().shown);
    }
    EXPECT_EQ(errors_, QStringList());
    EXPECT_EQ(PdfPageCount(saved), 2);
    EXPECT_EQ(cups_.JobCount(QStringLiteral("zeta")) + cups_.JobCount(QStringLiteral("Alpha")), 0);
    EXPECT_FALSE(QFile::exists(cups_.LpoptionsPath()));

    // A printer chosen afterwards takes the report back.
    Choose(QStringLiteral("zeta"));
    EXPECT_FALSE(form_->Export->ReportToPdfFile());
    EXPECT_EQ(cups_.DefaultDestination(), QStringLiteral("zeta"));
    EXPECT_EQ(Bound(), QStringLiteral("zeta"));
}

TEST_F(PrinterChoiceTest, ADefaultThatCannotBeWrittenIsReported)
{
    AddQueues({QStringLiteral("zeta")});
    StartForm();
    // A file where the user's CUPS folder should be.
    const QString folder = QFileInfo(cups_.LpoptionsPath()).path();
    // rmdir removes the folder only if it is empty, and its result is not checked: if a folder
    // were still there, opening a file under the same name would fail at the next assertion.
    QDir().rmdir(folder);
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Choose(QStringLiteral("zeta"));
    // Removed before the assertions, so a failing one does not leave the file in the way of later
    // tests.
    blocker.remove();
    ASSERT_FALSE(errors_.isEmpty());
    EXPECT_TRUE(errors_[0].startsWith(QStringLiteral("Не удалось сделать принтер \"zeta\" принтером по умолчанию\n")))
        << errors_[0].toStdString();
    // "successful-ok" is the status text of an IPP request that went well. A failure to write a
    // local file must not be explained with it.
    EXPECT_FALSE(errors_[0].endsWith(QStringLiteral("successful-ok"))) << errors_[0].toStdString();
    EXPECT_EQ(cups_.DefaultDestination(), QString());
}

// Adds a scenario name as parameter to the same fixture, so set-up and helpers are shared with the
// tests above.
class ReportJobTest : public PrinterChoiceTest, public testing::WithParamInterface<const char*> {};

TEST_P(ReportJobTest, OneClickDeliversOneJobToTheChosenQueue)
{
    const ReportScenario& scenario = ScenarioNamed(GetParam());
    // The default differs from the printer chosen next, so a job sent to the default by mistake
    // would show up in zeta.
    AddQueues({QStringLiteral("zeta"), QStringLiteral("Alpha")}, QStringLiteral("zeta"));
    StartForm();
    Choose(QStringLiteral("Alpha"));
    LoadScenario(*form_, scenario);
    form_->Button2->click();
    ASSERT_EQ(errors_, QStringList());
    EXPECT_TRUE(form_->Button2->isEnabled());

    const QList<PrivateCups::PageLogEntry> log = cups_.WaitForPageLog(1);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].queue, QStringLiteral("Alpha"));
    EXPECT_EQ(log[0].pages, scenario.pages);
    EXPECT_EQ(cups_.JobCount(QStringLiteral("Alpha")), 1);
    EXPECT_EQ(cups_.JobCount(QStringLiteral("zeta")), 0);

    // The driver hands the device PostScript; its page count is in the
    // document's own comments.
    QFile output(cups_.OutputOf(QStringLiteral("Alpha")));
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    const QByteArray document = output.readAll();
    EXPECT_TRUE(document.startsWith("%!PS-Adobe-3.0"));
    // The colon and space keep the "%%Pages: " line out of this count, so two pages give exactly
    // two matches.
    EXPECT_EQ(document.count("\n%%Page: "), scenario.pages);
    // The closing newline makes the number complete: 2 would not match 20. A header that says
    // "(atend)" does not match either, and the figure in the trailer then satisfies the check.
    EXPECT_TRUE(document.contains(QByteArray("\n%%Pages: ") + QByteArray::number(scenario.pages) + '\n'));
}

// The scenario name becomes part of the test name, where GoogleTest accepts only letters, digits
// and underscores. A new scenario listed here has to keep to that.
INSTANTIATE_TEST_SUITE_P(Reads, ReportJobTest, testing::Values("day_oct14_forward", "month_feb2015_forward"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_F(PrinterChoiceTest, APrinterErrorAfterTheDocumentBeganSendsNothing)
{
    AddQueues({QStringLiteral("zeta")}, QStringLiteral("zeta"));
    StartForm();
    // The same scenario gives two pages in the PDF test, so a new page is asked for after the
    // first has begun, and that is the call made to fail.
    LoadScenario(*form_, ScenarioNamed("month_feb2015_forward"));
    auto printer = std::make_unique<ProbePrinter>(QPrinterInfo::printerInfo(QStringLiteral("zeta")),
                                                  QPrinter::HighResolution);
    printer->OnNewPage = [] { return false; };
    // Replaces the printer bound at start-up, so it has to come after StartForm().
    form_->ReportPrinter = std::move(printer);
    form_->Button2->click();
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].contains(QStringLiteral("не удалось начать новую страницу"))) << errors_[0].toStdString();
    EXPECT_EQ(cups_.JobCount(QStringLiteral("zeta")), 0);
    // The printer is whole again for the next report.
    EXPECT_EQ(Bound(), QStringLiteral("zeta"));
    // With an output file name left behind, QPrinter would write the next report to that file
    // instead of sending it to the queue.
    EXPECT_EQ(form_->ReportPrinter->outputFileName(), QString());
    EXPECT_EQ(form_->ReportPrinter->outputFormat(), QPrinter::NativeFormat);
}

TEST_F(PrinterChoiceTest, AQueueThatRefusesTheJobIsReported)
{
    AddQueues({QStringLiteral("zeta")}, QStringLiteral("zeta"));
    // The queue still exists and is the default, so the form binds to it as usual; the refusal
    // shows only when the report is handed over.
    ASSERT_TRUE(cups_.RejectJobs(QStringLiteral("zeta")));
    StartForm();
    LoadScenario(*form_, ScenarioNamed("day_oct14_forward"));
    form_->Button2->click();
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].startsWith(QStringLiteral("Принтер \"zeta\" не принял отчет\n"))) << errors_[0].toStdString();
    EXPECT_EQ(cups_.JobCount(QStringLiteral("zeta")), 0);
}

} // namespace
