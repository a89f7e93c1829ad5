/*
 * Pins down the window as start-up leaves it, then exercises the pieces its handlers rest on: the
 * grid, the spinner, the date picker and the error guard. The start-up checks are driven by
 * tables: a row names a control or spinner and the values expected of it, and a scoped trace puts
 * that name into a failure. The other tests change one widget and watch its signals or contents.
 * Errors shown to the user collect in errors_, so its size and order tell which step raised one.
 */
#include "form_fixture.h"
#include "meter_engine.h"
#include "meter_line.h"
#include "qlm_error.h"
#include "widgets/date_picker.h"
#include "widgets/string_grid.h"
#include "widgets/up_down.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>

namespace {

// What a control shows and how it stands once start-up has run.
struct ControlCase {
    // Looked up as the object name, so a renamed control fails its row even if it looks the same.
    const char* name;
    // The exact class, not a base: a TPortBox does not pass as a QComboBox.
    const char* kind;
    // An empty string is still checked: "" demands an empty control, as for diameter, and only
    // nullptr skips the comparison.
    const char* text; // caption, edit text or combo text; nullptr: not checked
    bool enabled;
    // The control's own flag, whether or not the window itself is on screen.
    bool visible;
    // Relative to the parent widget, not to the screen.
    QRect geometry;   // empty: not checked
};

// Brings the different text getters under one call, so that a single table can hold all kinds of
// control. The casts also accept subclasses, which is how the program's own combo and picker types
// are read.
QString TextOf(QWidget* widget)
{
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    // The common base covers push buttons and radio buttons alike.
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* box = qobject_cast<QGroupBox*>(widget))
        return box->title();
    // Date pickers land here and give the date as displayed, such as "01.01.2014".
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        return spin->text();
    // Kinds without a single text, such as the grid or a spinner, end here; their rows must carry
    // nullptr, or they would be compared with an empty string.
    return {};
}

class WindowTest : public FormFixture {};

} // namespace

TEST_F(WindowTest, ControlsAfterStartUp)
{
    TForm1& form = StartForm();
    const ControlCase cases[] = {
        {"Image1", "QLabel", nullptr, true, true, {8, 8, 297, 73}},
        {"Label1", "QLabel", nullptr, true, true, {}},
        {"GroupBox1", "QGroupBox", " N телефона GSM модемa ", true, true, {8, 83, 154, 96}},
        {"GroupBox2", "QGroupBox", "    Выбор COM_порта", true, true, {168, 83, 137, 96}},
        {"GroupBox3", "QGroupBox", "Адрес 485", true, true, {8, 185, 296, 91}},
        {"GroupBox4", "QGroupBox", "  Установите  час, день, месяц, год начала отчета", true, true, {8, 282, 297, 105}},
        {"GroupBox5", "QGroupBox", "     Считать данные с QLM", true, true, {8, 394, 170, 43}},
        {"GroupBox7", "QGroupBox", "Вывод данных", true, true, {184, 393, 120, 104}},
        {"R_Group1", "QGroupBox", "Статистика (расход)", true, true, {8, 443, 170, 54}},
        {"GroupBox6", "QGroupBox", "                       Текущие данные QLM", true, true, {8, 503, 297, 88}},
        {"telefon", "QComboBox", "нет модема", true, true, {}},
        {"e1_DATA", "QLineEdit", "COM_порт закрыт", true, true, {}},
        {"cbPort", "TPortBox", nullptr, true, true, {}},
        {"btnDisconnect", "QPushButton", "Disconnect", true, true, {}},
        {"btnConnect", "QPushButton", "Connect", true, true, {}},
        {"Label3", "QLabel", "Номер QLM", true, true, {}},
        {"Label9", "QLabel", "D\u0443,\u043c\u043c", true, true, {}},
        {"e_Nomer", "QLineEdit", "1", false, true, {}},
        {"UpDown1", "TUpDown", nullptr, true, true, {}},
        {"nomerqlm", "QLineEdit", "0000", false, true, {}},
        {"diameter", "QLineEdit", "", false, true, {}},
        {"e_DATA", "QLineEdit", "", false, true, {}},
        {"cas_poyas", "QLineEdit", "0", true, true, {}},
        {"den31", "QLineEdit", "1", true, true, {}},
        {"mes12", "QLineEdit", "1", true, true, {}},
        {"god", "QLineEdit", "2014", true, true, {}},
        {"DateTimePicker1", "TDateTimePicker", "01.01.2014", true, true, {}},
        {"Label4", "QLabel", "Часов в месяце", true, true, {}},
        {"NMEST", "QLineEdit", "", false, true, {}},
        {"ButtonM", "QPushButton", "За месяц", false, true, {}},
        {"ButtonS", "QPushButton", "За сутки", false, true, {}},
        {"Button2", "QPushButton", "Отчет", true, true, {}},
        {"printerall", "QComboBox", "Выбор принтера", true, true, {}},
        {"RadioButton1", "QRadioButton", "прямой", true, true, {}},
        {"RadioButton2", "QRadioButton", "обратный", true, true, {}},
        {"Edit1", "QLineEdit", "", true, true, {}},
        {"Button1", "QPushButton", "Просмотр", true, true, {}},
        {"StringGrid1", "TStringGrid", nullptr, true, true, {327, 72, 321, 519}},
        {"Memo1", "QPlainTextEdit", nullptr, true, false, {376, 97, 201, 321}},
        {"telekniga", "QPushButton", "Сохранить", true, false, {508, 424, 75, 25}},
        {"edit_C1", "QLineEdit", "0", true, false, {}},
        {"edit_M1", "QLineEdit", "0", true, false, {}},
        {"Arhiv", "QPushButton", "Arhiv", true, false, {}},
        {"DateTimePicker2", "TDateTimePicker", nullptr, true, false, {}},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* widget = form.findChild<QWidget*>(QLatin1String(c.name));
        // Ends the test at a missing control, since the lines below dereference the pointer.
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), c.kind);
        if (c.text) {
            EXPECT_EQ(TextOf(widget), QString::fromUtf8(c.text));
        }
        EXPECT_EQ(widget->isEnabled(), c.enabled);
        // isVisible() would also depend on the parents being shown; isHidden() reports a child
        // hidden on its own account.
        EXPECT_EQ(!widget->isHidden(), c.visible);
        // A row's {} gives a rectangle of no width or height, which counts as empty.
        if (!c.geometry.isEmpty()) {
            EXPECT_EQ(widget->geometry(), c.geometry);
        }
    }
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Программа для снятия  статистики с QLM-A  (версия 1.6)"));
    // The client area below the menu bar is the layout's size.
    EXPECT_EQ(form.Client->size(), QSize(665, 616));
    // The menu bar's height depends on style and font, so it is added as measured instead of being
    // written as a number.
    EXPECT_EQ(form.size(), QSize(665, 616 + form.MenuBar->height()));
    EXPECT_GT(form.MenuBar->height(), 0);
}

TEST_F(WindowTest, RangesAndValuesAfterStartUp)
{
    TForm1& form = StartForm();
    struct Range {
        TUpDown* spinner;
        int min, max, position;
    } const ranges[] = {
        {form.UpDown1, 1, 31, 1},   {form.UpDown2, 2000, 2100, 2014}, {form.UpDown3, 0, 13, 1},
        {form.UpDown4, 0, 32, 1},   {form.UpDown5, -1, 24, 0},
    };
    // The last three ranges reach one step past 1..12, 1..31 and 0..23 at both ends: 0..13, 0..32
    // and -1..24. Narrowing them would take away the positions just outside.
    for (const Range& r : ranges) {
        SCOPED_TRACE(r.spinner->objectName().toStdString());
        EXPECT_EQ(r.spinner->Min(), r.min);
        EXPECT_EQ(r.spinner->Max(), r.max);
        EXPECT_EQ(r.spinner->Position(), r.position);
    }
    // The picker displays only the date but carries a time of day down to the millisecond, which
    // must survive start-up.
    EXPECT_EQ(form.DateTimePicker1->DateTime(), QDateTime(QDate(2014, 1, 1), QTime(10, 21, 15, 953)));
    EXPECT_TRUE(form.RadioButton1->isChecked());
    EXPECT_FALSE(form.RadioButton2->isChecked());
    EXPECT_EQ(form.telefon->count(), 2);
    EXPECT_EQ(form.telefon->itemText(1), QStringLiteral("модем GPRS(TCP/IP)"));
    EXPECT_EQ(form.telefon->currentIndex(), 0);
    EXPECT_EQ(form.telefon->maxVisibleItems(), 10);
    // No list entry is chosen: the "Выбор принтера" seen after start-up is text in the edit line,
    // not an item.
    EXPECT_EQ(form.printerall->currentIndex(), -1);
    // Qt gives an editable combo box a completer by default, which would alter what the user
    // types; these must have none.
    for (QComboBox* combo : {form.telefon, form.cbPort, form.printerall})
        EXPECT_EQ(combo->completer(), nullptr) << combo->objectName().toStdString();
    EXPECT_EQ(form.HourIndex(), 0);
    EXPECT_FALSE(form.Engine().Reader().Reading());
    // In milliseconds, so a wait of 10 ticks lasts about 60 ms.
    EXPECT_EQ(form.Timer_error->interval(), 6);
    EXPECT_EQ(form.Timer_error->timerType(), Qt::PreciseTimer);
    EXPECT_FALSE(form.Timer_error->isActive()); // it ticks only while a wait runs
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(WindowTest, GridShape)
{
    TForm1& form = StartForm();
    TStringGrid* grid = form.StringGrid1;
    EXPECT_EQ(grid->ColCount(), 6);
    EXPECT_EQ(grid->RowCount(), 34);
    // Together 306 pixels, which leaves 15 of the grid's 321 for its frame and spare room.
    const int widths[] = {50, 64, 50, 50, 42, 50};
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(grid->columnWidth(column), widths[column]);
    for (int row = 0; row < 34; ++row)
        EXPECT_EQ(grid->rowHeight(row), 14);
    // Users cannot type into cells; text gets there through SetCell.
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    const char* headings[] = {"Дата", "V м3", "Vсут.м3", "Tн,ч", "Tн,мин", "Tн,ч.мин"};
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(grid->Cells(column, 0), QString::fromUtf8(headings[column]));
    // Column 0 is drawn as a fixed column, the others as ordinary cells.
    EXPECT_EQ(grid->item(5, 0)->background().color(), grid->palette().button().color());
    // item() takes the row first, while Cells() and SetCell() take the column first: this is
    // column 1 of row 5.
    EXPECT_EQ(grid->item(5, 1)->background().style(), Qt::NoBrush);
}

TEST_F(WindowTest, GridKeepsCellsBelowTheShownRows)
{
    TForm1& form = StartForm();
    // Leaves rows 0 to 30, so row 33 written next has no place in the table shown.
    form.StringGrid1->SetRowCount(31);
    form.StringGrid1->SetCell(2, 33, QStringLiteral("kept"));
    EXPECT_EQ(form.StringGrid1->Cells(2, 33), QStringLiteral("kept"));
    form.StringGrid1->SetRowCount(34);
    // A plain QTableWidget discards the items of removed rows, so the grid must hold the text
    // itself and put it back when the rows return. Without that, item() would give null here.
    EXPECT_EQ(form.StringGrid1->item(33, 2)->text(), QStringLiteral("kept"));
}

TEST_F(WindowTest, SpinnerMovesOnPressWithinItsRangeAndReportsRelease)
{
    // A spinner of its own: the window's spinners have handlers that set
    // their positions back on release.
    TUpDown spinner(0, 13, 1);
    // No layout sizes this spinner, and the click points below are worked out from its width and
    // height.
    spinner.setGeometry(0, 0, 17, 21);
    // Records presses as the position and releases as its negative, so one list shows both the
    // values and the order of the signals.
    QList<int> seen;
    QObject::connect(&spinner, &TUpDown::MouseDown, [&] { seen.append(spinner.Position()); });
    QObject::connect(&spinner, &TUpDown::MouseUp, [&] { seen.append(-spinner.Position()); });
    // One point near the top edge steps up, one near the bottom edge steps down.
    const QPoint upper(spinner.width() / 2, 2), lower(spinner.width() / 2, spinner.height() - 2);
    QTest::mouseClick(&spinner, Qt::LeftButton, {}, upper);
    QTest::mouseClick(&spinner, Qt::LeftButton, {}, lower);
    QTest::mouseClick(&spinner, Qt::LeftButton, {}, lower);
    QTest::mouseClick(&spinner, Qt::LeftButton, {}, lower); // stays at its minimum 0
    // From 1 the upper click gives 2, -2 and the lower ones 1, -1, then 0, 0. The last click is
    // held at 0 yet still reports press and release. The position has already moved when MouseDown
    // arrives, and release does not move it again.
    EXPECT_EQ(seen, (QList<int>{2, -2, 1, -1, 0, 0, 0, 0}));
}

TEST_F(WindowTest, PickerReportsUserChangesAndTheCalendarClosing)
{
    TForm1& form = StartForm();
    TDateTimePicker& picker = *form.DateTimePicker1;
    int changes = 0, closeUps = 0;
    QObject::connect(&picker, &TDateTimePicker::Change, [&] { ++changes; });
    QObject::connect(&picker, &TDateTimePicker::CloseUp, [&] { ++closeUps; });
    picker.SetDate(QDate(2015, 3, 5)); // the program's own change raises nothing
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(picker.DateTime(), QDateTime(QDate(2015, 3, 5), QTime(10, 21, 15, 953)));
    // Qt's own setDate, which differs from SetDate above only in the case of its first letter, but
    // does raise Change.
    picker.setDate(QDate(2015, 3, 6)); // as the user's edit does
    EXPECT_EQ(changes, 1);
    // The calendar sits in a popup window of its own; showing and hiding that window stands for
    // the user opening and closing it. Only the hiding may count as a close-up.
    QWidget* popup = picker.calendarWidget()->window();
    popup->show();
    popup->hide();
    EXPECT_EQ(closeUps, 1);
}

TEST_F(WindowTest, GuardShowsTheErrorAndTheWindowStaysUsable)
{
    TForm1& form = StartForm();
    // The exception must not leave Guard. Its two parts are shown as one text, message first and
    // detail on the next line.
    form.Guard([] { throw QlmError(QStringLiteral("Ошибка записи в порт"), QStringLiteral("Input/output error")); });
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_EQ(errors_[0], QStringLiteral("Ошибка записи в порт\nInput/output error"));
    // A conversion error raised inside a handler, the way a bad address does.
    {
        // setText emits textChanged even on a disabled edit, so without the blocker the address
        // handlers would run before the guarded call. The block ends with the braces.
        const QSignalBlocker quiet(form.e_Nomer); // no address change of its own
        form.e_Nomer->setText(QStringLiteral("x1"));
    }
    // The number is not used; the call is made because "x1" cannot be converted.
    form.Guard([&] { form.MeterNumber(); });
    ASSERT_EQ(errors_.size(), 2);
    EXPECT_TRUE(errors_[1].contains(QStringLiteral("x1")));
    // The window still works: a wait still counts ticks, handlers still run.
    form.WaitForTicks(2);
    // At least 2, not exactly 2: the point is that the clock still runs after two errors.
    EXPECT_GE(form.Line().TickCount(), 2);
    EXPECT_TRUE(form.btnConnect->isEnabled());
}
