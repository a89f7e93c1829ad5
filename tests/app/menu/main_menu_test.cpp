// The window's menu bar against the simulated meter: its items are the
// context menus' own actions or press the window's buttons, so what they do
// is what those do, enabled as they are.

#include "menu/about_box.h"
#include "no_printers.h"
#include "phonebook/phonebook_dialog.h"
#include "phonebook_location.h"
#include "read_fixture.h"
#include "report_window.h"
#include "results_export.h"
#include "save_dialog.h"
#include "save_dialog_answer.h"
#include "scale/window_scale.h"
#include "scale/window_settings.h"

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// The initialiser runs while the program's globals are set up, so both calls are made before any
// test here builds a window or touches settings. The value itself carries nothing; it gives the
// calls a place to run outside a function.
const bool isolated = [] {
    KeepPrintersAway();
    KeepUserSettingsAway();
    return true;
}();

// Child widgets are included as well as windows. Opens compares two such sets, so a window counts
// together with whatever is visible inside it.
QSet<QWidget*> VisibleWidgets()
{
    QSet<QWidget*> shown;
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->isVisible())
            shown.insert(widget);
    return shown;
}

// Built from names rather than the pointer, so that widgets of two separately started windows can
// be compared as text.
QString Named(const QWidget* widget)
{
    return QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName();
}

// What `act` opens: the dialogs it runs (each closed as soon as it is up)
// and the widgets it shows.
QStringList Opens(const std::function<void()>& act)
{
    // Two sources fill this list: the timer adds modal dialogs while `act` is still running, and
    // the comparison after it adds widgets that stay visible.
    QStringList opened;
    QTimer answer;
    // A dialog run inside `act` blocks it until the dialog closes. The timer goes on firing in the
    // dialog's own event loop, and that is what lets `act` return.
    answer.setInterval(2);
    QObject::connect(&answer, &QTimer::timeout, [&opened] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        opened.append(Named(dialog));
        // A QDialog is rejected, as Escape would do it; any other modal widget is simply closed.
        if (auto* modal = qobject_cast<QDialog*>(dialog))
            modal->reject();
        else
            dialog->close();
    });
    // Taken before `act`, so widgets already on screen are not reported as opened.
    const QSet<QWidget*> before = VisibleWidgets();
    answer.start();
    act();
    answer.stop();
    for (QWidget* widget : VisibleWidgets())
        if (!before.contains(widget))
            opened.append(Named(widget));
    // A QSet has no dependable iteration order. Sorted, the results of two calls can be compared
    // with ==.
    opened.sort();
    return opened;
}

// A file that cannot be opened gives the same empty array as an empty file, so a comparison of two
// files needs a separate check that there is something in them.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Drives a window through its menu bar and looks at the effects: files in `out_`, messages in
// `errors_`, the state of the widgets. Item always searches the window currently in `form_`, so
// after a restart it finds the new window's actions, while pointers and references taken from the
// old window are no longer valid.
class MainMenuTest : public ReadFixture {
protected:
    void SetUp() override
    {
        ReadFixture::SetUp();
        // The save folder and the scale are stored settings, so a value left by an earlier test is
        // cleared before a window can read it.
        QSettings(QStringLiteral("qlm-stat"), QStringLiteral("qlm-stat")).remove(QLatin1String(LastSaveFolderKey));
        SetWindowScaleSetting(100);
        out_ = Folder() + QStringLiteral("/out");
        ASSERT_TRUE(QDir().mkpath(out_));
    }

    TForm1& StartOnMeter()
    {
        TForm1& form = Start();
        // A tick every millisecond keeps the waits that are counted in this timer's ticks short.
        form.Timer_error->setInterval(1);
        return form;
    }

    // The window shown and active, so its keys reach the menus' shortcuts.
    void ShowActive(TForm1& form)
    {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    // The item of a menu of the menu bar, by the menu's title.
    QAction* Item(const QString& menuTitle, const char* name) const
    {
        // The text is compared without its mnemonic mark, on a copy, so the action keeps its own.
        // Only a menu's direct items are looked at, not those of submenus; the result is null if
        // nothing matches.
        for (QAction* top : form_->MenuBar->actions()) {
            if (!top->menu() || top->text().remove(QLatin1Char('&')) != menuTitle)
                continue;
            for (QAction* item : top->menu()->actions())
                if (item->objectName() == QLatin1String(name))
                    return item;
        }
        return nullptr;
    }

    // The date read here comes back in the file names that the save tests expect. A failed ASSERT
    // leaves this helper, not the test that called it.
    void ReadDay()
    {
        Read(form_->ButtonS, {2014, 10, 14}, 0);
        ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    }

    QString out_;
};

} // namespace

TEST_F(MainMenuTest, TheContextMenusActionsAreTheMenusItemsAndStayInTheirMenus)
{
    TForm1& form = StartForm();
    struct Case {
        const char* menu;
        const char* action;
        QWidget* owner; // whose context menu has it
    } const cases[] = {
        {"Файл", "SaveCsvAction", form.StringGrid1},
        {"Файл", "SaveXlsxAction", form.StringGrid1},
        {"Файл", "CopyTableAction", form.StringGrid1},
        {"Файл", "actionConsumptionChart", form.StringGrid1},
        {"Счётчик", "actionScanLine", form.GroupBox3},
        {"Счётчик", "actionWatch", form.GroupBox6},
        {"Счётчик", "actionVerifyEveryValue", form.StringGrid1},
        {"Журнал", "actionJournal", form.StringGrid1},
        {"Журнал", "actionHistoryDatabase", form.StringGrid1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        QAction* item = Item(QString::fromUtf8(c.menu), c.action);
        ASSERT_NE(item, nullptr);
        // This compares pointers: the very same QAction must be in both places, which is what
        // makes its enabled and checked state shared. A second action with the same text would
        // fail.
        EXPECT_TRUE(c.owner->actions().contains(item));
    }
    // The menu bar names every group of things the window does.
    QStringList titles;
    for (QAction* top : form.MenuBar->actions())
        titles.append(top->text().remove(QLatin1Char('&')));
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Файл"), QStringLiteral("Счётчик"), QStringLiteral("Журнал"),
                                   QStringLiteral("Вид"), QStringLiteral("Телефонная книга"),
                                   QStringLiteral("Справка")}));
    // No two items answer the same key.
    QList<QKeySequence> keys;
    // The search follows ownership, so an action shown in both a context menu and the menu bar is
    // met once and does not clash with itself. Two actions with one key would make the shortcut
    // ambiguous, and Qt would then trigger neither.
    for (QAction* action : form.findChildren<QAction*>()) {
        for (const QKeySequence& key : action->shortcuts()) {
            EXPECT_FALSE(keys.contains(key)) << key.toString().toStdString();
            keys.append(key);
        }
    }
}

TEST_F(MainMenuTest, CtrlSSavesTheSameCsvFileTheTablesContextMenuSaves)
{
    TForm1& form = StartOnMeter();
    ReadDay();
    const QString fromContext = out_ + QStringLiteral("/context.csv");
    OfferedSave context;
    {
        // The answer has to be in place before the trigger, because the dialog has come and gone
        // by the time the trigger returns. The block ends this answer before the next one is made.
        SaveDialogAnswer answer(fromContext);
        form.Export->SaveCsvAction()->trigger();
        context = answer.Offered();
    }
    // The dialog gone, the window is the active one again, as the user's is.
    ShowActive(form);
    const QString fromKeys = out_ + QStringLiteral("/keys.csv");
    OfferedSave keys;
    {
        SaveDialogAnswer answer(fromKeys);
        QTest::keyClick(form.StringGrid1, Qt::Key_S, Qt::ControlModifier);
        keys = answer.Offered();
    }
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    ASSERT_TRUE(keys.shown);
    EXPECT_EQ(keys.name, context.name);
    // The name is made of the meter's number, 12345, and the start of the period read, 2014-10-14
    // at hour 00.
    EXPECT_EQ(keys.name, QStringLiteral("QLM_12345_2014-10-14T00.csv"));
    EXPECT_EQ(keys.filters, context.filters);
    // Without this, two saves that both wrote nothing would pass the comparison below.
    EXPECT_FALSE(Contents(fromKeys).isEmpty());
    EXPECT_EQ(Contents(fromKeys), Contents(fromContext));
}

TEST_F(MainMenuTest, TheReportItemsPressTheReportButtonWithTheTargetTheyNameAndLeaveThePrinterList)
{
    TForm1& form = StartOnMeter();
    ReadDay();
    // "PDF-файл" from the menu, with no printer chosen in the list.
    const QString pdf = out_ + QStringLiteral("/report.pdf");
    OfferedSave offered;
    {
        SaveDialogAnswer answer(pdf);
        Item(QStringLiteral("Файл"), "actionSaveReportPdf")->trigger();
        offered = answer.Offered();
    }
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_EQ(offered.name, QStringLiteral("QLM_12345_2014-10-14T00_forward.pdf"));
    EXPECT_EQ(PdfPageCount(pdf), 1);
    // The menu item chose PDF for its own run: the list still shows its prompt and the export's
    // stored choice is unchanged.
    EXPECT_EQ(form.printerall->currentText(), QStringLiteral("Выбор принтера"));
    EXPECT_FALSE(form.Export->ReportToPdfFile());

    // "Печать отчета…" prints on the printer even with "PDF-файл" chosen in the list.
    const int pdfItem = form.printerall->findText(ResultsExport::PdfFileItem());
    form.printerall->setCurrentIndex(pdfItem);
    // Setting the index from code does not emit textActivated, which Qt keeps for a user's choice,
    // so the signal is sent by hand.
    emit form.printerall->textActivated(ResultsExport::PdfFileItem());
    ASSERT_TRUE(form.Export->ReportToPdfFile());
    const QString printed = out_ + QStringLiteral("/printed.pdf");
    // A printer that writes to a file, so the printed pages can be counted.
    form.ReportPrinter = PdfPrinter(printed);
    Item(QStringLiteral("Файл"), "actionPrintReport")->trigger();
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_EQ(PdfPageCount(printed), 1);
    EXPECT_TRUE(form.Export->ReportToPdfFile()); // the list's choice stays

    // With no printer at all, the button's own message.
    form.ReportPrinter.reset();
    // "PDF-файл" is still chosen in the list here, so the message also shows that printing does
    // not fall back on it.
    Item(QStringLiteral("Файл"), "actionPrintReport")->trigger();
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].startsWith(QStringLiteral("Принтер для отчета не выбран"))) << errors_[0].toStdString();
}

TEST_F(MainMenuTest, TheMetersItemsPressItsButtonsAndAreEnabledAsTheyAre)
{
    TForm1& form = StartOnMeter();
    QAction* connect = Item(QStringLiteral("Счётчик"), "actionConnect");
    QAction* disconnect = Item(QStringLiteral("Счётчик"), "actionDisconnect");
    QAction* readings = Item(QStringLiteral("Счётчик"), "actionCurrentReadings");
    QAction* month = Item(QStringLiteral("Счётчик"), "actionReadMonth");
    ASSERT_TRUE(connect && disconnect && readings && month);
    EXPECT_FALSE(month->isEnabled()); // as "За месяц" before a period is chosen
    connect->trigger();
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_TRUE(form.BComPort1->Connected());
    EXPECT_EQ(form.nomerqlm->text(), QStringLiteral("12345"));
    EXPECT_FALSE(form.btnConnect->isEnabled());
    EXPECT_FALSE(connect->isEnabled());
    QStringList shown;
    // Every text is collected as it arrives, because the check is on the first one and not on what
    // the field holds at the end.
    QObject::connect(form.Edit1, &QLineEdit::textChanged, [&](const QString& text) { shown.append(text); });
    readings->trigger();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_FALSE(shown.first().isEmpty()); // the first reading, as "Просмотр" shows it
    disconnect->trigger();
    EXPECT_FALSE(form.BComPort1->Connected());
    EXPECT_TRUE(connect->isEnabled());
    // While a flow holds the window, its buttons and their items are off.
    {
        // The lock lasts until the end of this block; the check after it shows the items coming
        // back.
        FlowLock flow(form.Gate());
        EXPECT_FALSE(connect->isEnabled());
        EXPECT_FALSE(readings->isEnabled());
        EXPECT_FALSE(Item(QStringLiteral("Файл"), "actionPrintReport")->isEnabled());
        EXPECT_FALSE(Item(QStringLiteral("Телефонная книга"), "actionPhoneBook")->isEnabled());
        // Triggering a disabled QAction does nothing, so the port has to stay closed.
        connect->trigger();
        EXPECT_FALSE(form.BComPort1->Connected());
    }
    EXPECT_TRUE(connect->isEnabled());
}

TEST_F(MainMenuTest, ThePhoneBookItemOpensTheEditorTheLinkBoxOpens)
{
    TForm1& clicked = StartForm();
    ShowActive(clicked);
    const QStringList byDoubleClick = Opens([&] { QTest::mouseDClick(clicked.telefon->lineEdit(), Qt::LeftButton); });
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    // Two empty lists would be equal too, so the double click must be seen to open something
    // before the key is compared with it.
    ASSERT_FALSE(byDoubleClick.isEmpty());
    // The first window goes, with its editor, so the second starts with none and the key alone
    // must open it.
    form_.reset();

    TForm1& keyed = StartForm();
    ShowActive(keyed);
    EXPECT_EQ(keyed.findChild<PhoneBookDialog*>(), nullptr);
    const QStringList byKey = Opens([&] { QTest::keyClick(&keyed, Qt::Key_T, Qt::ControlModifier); });
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_EQ(byKey, byDoubleClick);
    const auto* editor = keyed.findChild<PhoneBookDialog*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
}

TEST_F(MainMenuTest, TheViewsScaleIsAppliedAndKeptForTheNextStart)
{
    TForm1& form = StartForm();
    EXPECT_TRUE(Item(QStringLiteral("Вид"), "actionScale100")->isChecked());
    Item(QStringLiteral("Вид"), "actionScale150")->trigger();
    EXPECT_EQ(form.Scaling->Percent(), 150);
    // The sizes here and after the restart both fit 665 × 616 at 100%: at 150% that is 997.5,
    // rounded to 998, by 924, and at 200% it is 1330 × 1232.
    EXPECT_EQ(form.Client->size(), QSize(998, 924));
    // Taller than this test's screen: the window stays on it and scrolls.
    ASSERT_LT(form.screen()->availableGeometry().height(), 924);
    EXPECT_LE(form.height(), form.screen()->availableGeometry().height());
    EXPECT_TRUE(Item(QStringLiteral("Вид"), "actionScale150")->isChecked());
    EXPECT_FALSE(Item(QStringLiteral("Вид"), "actionScale100")->isChecked());
    Item(QStringLiteral("Вид"), "actionScaleUp")->trigger();
    EXPECT_EQ(form.Scaling->Percent(), 200);
    Item(QStringLiteral("Вид"), "actionScaleUp")->trigger();
    EXPECT_EQ(form.Scaling->Percent(), 200); // the largest
    EXPECT_EQ(WindowScaleSetting(), 200);
    // A new window is started without running SetUp again, so the 200 it comes up with can only be
    // the stored setting.
    form_.reset();
    TForm1& again = StartForm();
    EXPECT_EQ(again.Scaling->Percent(), 200);
    EXPECT_EQ(again.Client->size(), QSize(1330, 1232));
    EXPECT_TRUE(Item(QStringLiteral("Вид"), "actionScale200")->isChecked());
    // The setting outlives the window, so 100 is put back at the end.
    Item(QStringLiteral("Вид"), "actionScale100")->trigger();
}

TEST_F(MainMenuTest, TheJournalsCopyItemSavesTheCopyTheJournalsButtonSaves)
{
    StartOnMeter();
    ReadDay(); // kept in the user's own history
    const QString copy = out_ + QStringLiteral("/copy.sqlite");
    OfferedSave offered;
    {
        SaveDialogAnswer answer(copy);
        Item(QStringLiteral("Журнал"), "actionJournalCopy")->trigger();
        offered = answer.Offered();
    }
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_TRUE(offered.shown);
    EXPECT_TRUE(offered.name.startsWith(QStringLiteral("qlm-history_")));
    // Every SQLite 3 database file begins with this text, so the copy is checked to be a database
    // and not just a file that exists.
    EXPECT_TRUE(Contents(copy).startsWith("SQLite format 3"));
}

TEST_F(MainMenuTest, AboutSaysTheVersionAndWhereThePhoneBookSettingsAndHistoryLive)
{
    StartForm();
    const QString text = AboutText();
    EXPECT_TRUE(text.contains(QStringLiteral("qlm-stat 1.6"))) << text.toStdString();
    EXPECT_TRUE(text.contains(PhoneBookPath())) << text.toStdString();
    // The expected path is asked from QSettings at run time, under the same names SetUp uses, so
    // the test does not depend on where the platform keeps settings.
    EXPECT_TRUE(text.contains(QSettings(QStringLiteral("qlm-stat"), QStringLiteral("qlm-stat")).fileName()));
    EXPECT_TRUE(text.contains(QStringLiteral("history.sqlite"))) << text.toStdString();
}
