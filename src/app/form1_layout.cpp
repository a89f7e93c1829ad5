// The window as it is drawn: every control with its kind, caption, initial
// text and state, range, position, size, colour and font. No signal is
// connected here, so building the window runs no handler.

#include "bcomport.h"
#include "font_substitution.h"
#include "legibility.h"
#include "form1.h"
#include "logo.h"
#include "meter_engine.h"
#include "widgets/date_picker.h"
#include "widgets/port_box.h"
#include "widgets/string_grid.h"
#include "widgets/up_down.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>
#include <QApplication>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Colours the window names that the platform has no role for.
const QColor ActiveCaptionColour(0x99, 0xb4, 0xd1);
// This and the colours below fill the group boxes. Aqua serves GroupBox5 and R_Group1, and the two
// radio buttons are painted with it to match, so a change there touches all of them.
const QColor Fuchsia(0xff, 0x00, 0xff);
const QColor SkyBlue(0xa6, 0xca, 0xf0);
const QColor Lime(0x00, 0xff, 0x00);
const QColor Aqua(0x00, 0xff, 0xff);
const QColor Silver(0xc0, 0xc0, 0xc0);
const QColor Yellow(0xff, 0xff, 0x00);

// The size is in pixels, not points, because the controls below have fixed pixel geometry. A size
// in points would grow with the screen's DPI and spill out of boxes 21 or 22 pixels high.
QFont Tahoma(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Names and places a widget and hands it back in its own type, so a creation can be wrapped in one
// expression. The position is relative to the widget's parent: telefon at (8, 22) in GroupBox1,
// itself at (8, 83), lands at (16, 105) of the client area.
template <class W>
W* Place(W* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

void Fill(QWidget* widget, const QColor& colour)
{
    // Without this flag a child widget leaves its background to its parent, and the colour set
    // below would not show.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    // Only the background role changes. Child widgets inherit it, so labels inside a group stand
    // on the group's colour without being filled themselves.
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

QGroupBox* Group(QWidget* parent, const char* name, const QString& caption, const QColor& colour, int left,
                 int top, int width, int height)
{
    auto* box = Place(new QGroupBox(caption, parent), name, left, top, width, height);
    Fill(box, colour);
    return box;
}

QLineEdit* Edit(QWidget* parent, const char* name, const QString& text, int left, int top, int width, int height)
{
    auto* edit = Place(new QLineEdit(text, parent), name, left, top, width, height);
    // A default that a caller may replace after the call, as e_Nomer and Edit1 do with larger
    // fonts.
    edit->setFont(Tahoma(11));
    return edit;
}

// An editable combo box; no completer, so typing never turns into an item.
template <class Box = QComboBox>
Box* Combo(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* combo = Place(new Box(parent), name, left, top, width, height);
    // Must come first: the edit line, which carries the completer removed next, exists only once
    // the box is editable.
    combo->setEditable(true);
    combo->setCompleter(nullptr);
    // Enter in the edit line would otherwise append the typed text to the list as a new item.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setFont(Tahoma(11));
    return combo;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                    int height)
{
    return Place(new QPushButton(caption, parent), name, left, top, width, height);
}

QLabel* Label(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height)
{
    return Place(new QLabel(caption, parent), name, left, top, width, height);
}

TUpDown* Spinner(QWidget* parent, const char* name, int min, int max, int position, int left, int top)
{
    return Place(new TUpDown(min, max, position, parent), name, left, top, 17, 21);
}

} // namespace

// Runs first in the constructor, since the steps after it use these pointers unchecked. Qt parents
// own the widgets, the timer and the port; engine_ alone is held by a smart pointer.
void TForm1::CreateControls()
{
    UseTahomaSubstitute();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Программа для снятия  статистики с QLM-A  (версия 1.6)"));
    QPalette palette = this->palette();
    // The window takes the platform's selection colour, with white text to stand on it. Children
    // inherit this palette unless given their own, which is why the menu bar and the scroll bars
    // get the application's palette back.
    palette.setColor(QPalette::Window, palette.color(QPalette::Highlight));
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    setFont(Tahoma(11));

    // The menu bar above the client area, which holds the window's controls
    // at their places; a window smaller than the client area scrolls it.
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    MenuBar = new QMenuBar(this);
    MenuBar->setObjectName(QStringLiteral("MenuBar"));
    // The system's colours, not the window's white on blue.
    MenuBar->setPalette(QApplication::palette());
    frame->setMenuBar(MenuBar);
    ClientScroll = new QScrollArea(this);
    ClientScroll->setObjectName(QStringLiteral("ClientScroll"));
    ClientScroll->setFrameShape(QFrame::NoFrame);
    // The client area grows with the viewport but stops shrinking at its minimum size, and from
    // there the scroll bars appear. Without the minimum set below, a small window would squeeze
    // the area instead of scrolling it.
    ClientScroll->setWidgetResizable(true);
    for (QWidget* bar : std::initializer_list<QWidget*>{ClientScroll->horizontalScrollBar(),
                                                        ClientScroll->verticalScrollBar()})
        bar->setPalette(QApplication::palette());
    frame->addWidget(ClientScroll);
    // Made without a parent; setWidget below hands it to the scroll area, which owns it from then
    // on.
    Client = new QWidget;
    Client->setObjectName(QStringLiteral("Client"));
    Client->setAutoFillBackground(true);
    Client->resize(665, 616);
    Client->setMinimumSize(665, 616);
    ClientScroll->setWidget(Client);

    Image1 = Place(new QLabel(Client), "Image1", 8, 8, 297, 73);
    Image1->setPixmap(MakeLogo(296, 66));
    // A label centres its content vertically by default. The logo is 66 pixels high in a label of
    // 73, so it would otherwise sit a few pixels lower.
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Label1 = Label(Client, "Label1", QStringLiteral("e-mail: service@qlm-stat.example"), 376, 16, 270, 16);
    Label2 = Label(Client, "Label2", QStringLiteral("www.qlm-stat.example"), 376, 32, 270, 16);
    Label5 = Label(Client, "Label5", QStringLiteral("тел. +7 (000) 000-00-00"), 376, 48, 270, 16);
    for (QLabel* contact : {Label1, Label2, Label5})
        contact->setFont(Tahoma(13, true));

    GroupBox1 = Group(Client, "GroupBox1", QStringLiteral(" N телефона GSM модемa "), ActiveCaptionColour, 8, 83, 154,
                      96);
    telefon = Combo(GroupBox1, "telefon", 8, 22, 138, 22);
    telefon->setMaxVisibleItems(10);
    telefon->addItems({DirectLinkText, GprsLinkText});
    telefon->setCurrentIndex(0);
    e1_DATA = Edit(GroupBox1, "e1_DATA", QString(), 8, 60, 138, 22);

    GroupBox2 = Group(Client, "GroupBox2", QStringLiteral("    Выбор COM_порта"), Fuchsia, 168, 83, 137, 96);
    // The member is a plain QComboBox pointer, but ConnectEvents casts it to TPortBox to reach
    // DropDown. The box made here must therefore stay a TPortBox.
    cbPort = Combo<TPortBox>(GroupBox2, "cbPort", 8, 18, 121, 22);
    for (int i = 1; i <= 9; ++i)
        cbPort->addItem(QStringLiteral("COM%1").arg(i));
    // Indexes count from 0 and the list starts at COM1, so index 1 selects COM2.
    cbPort->setCurrentIndex(1);
    btnDisconnect = Button(GroupBox2, "btnDisconnect", QStringLiteral("Disconnect"), 8, 44, 121, 22);
    btnConnect = Button(GroupBox2, "btnConnect", QStringLiteral("Connect"), 8, 68, 121, 22);

    GroupBox3 = Group(Client, "GroupBox3", QStringLiteral("Адрес 485"), SkyBlue, 8, 185, 296, 91);
    // The spinner keeps its own position apart from the box's text, so its start of 1 has to agree
    // with the "1" given to e_Nomer below.
    UpDown1 = Spinner(GroupBox3, "UpDown1", 1, 31, 1, 8, 22);
    e_Nomer = Edit(GroupBox3, "e_Nomer", QStringLiteral("1"), 27, 22, 45, 22);
    e_Nomer->setFont(Tahoma(13));
    Label3 = Label(GroupBox3, "Label3", QStringLiteral("Номер QLM"), 88, 14, 90, 15);
    nomerqlm = Edit(GroupBox3, "nomerqlm", QStringLiteral("0000"), 88, 30, 90, 22);
    nomerqlm->setEnabled(false);
    Label9 = Label(GroupBox3, "Label9", QStringLiteral("Dу,мм"), 196, 14, 90, 15);
    diameter = Edit(GroupBox3, "diameter", QString(), 196, 30, 90, 22);
    diameter->setEnabled(false);
    e_DATA = Edit(GroupBox3, "e_DATA", QString(), 88, 60, 198, 22);
    e_DATA->setEnabled(false);

    GroupBox4 = Group(Client, "GroupBox4", QStringLiteral("  Установите  час, день, месяц, год начала отчета"), Lime,
                      8, 282, 297, 105);
    cas_poyas = Edit(GroupBox4, "cas_poyas", QStringLiteral("0"), 8, 24, 36, 22);
    // The range reaches one past the hours 0 to 23 at each end, so a click up from 23 can still
    // arrive at 24 and one down from 0 at -1. The day and month spinners have the same margin (0
    // to 32, 0 to 13); the year's has none.
    UpDown5 = Spinner(GroupBox4, "UpDown5", -1, 24, 0, 44, 24);
    den31 = Edit(GroupBox4, "den31", QStringLiteral("1"), 70, 24, 36, 22);
    UpDown4 = Spinner(GroupBox4, "UpDown4", 0, 32, 1, 106, 24);
    mes12 = Edit(GroupBox4, "mes12", QStringLiteral("1"), 132, 24, 36, 22);
    UpDown3 = Spinner(GroupBox4, "UpDown3", 0, 13, 1, 168, 24);
    god = Edit(GroupBox4, "god", QStringLiteral("2014"), 194, 24, 78, 22);
    UpDown2 = Spinner(GroupBox4, "UpDown2", 2000, 2100, 2014, 272, 24);
    // The date agrees with the boxes above: day 1, month 1, year 2014. Change one of these
    // starting values and the box, its spinner and the picker must change together.
    DateTimePicker1 = Place(new TDateTimePicker(QDateTime(QDate(2014, 1, 1), QTime(10, 21, 15, 953)), GroupBox4),
                            "DateTimePicker1", 8, 66, 110, 24);
    Label4 = Label(GroupBox4, "Label4", QStringLiteral("Часов в месяце"), 124, 70, 96, 15);
    NMEST = Edit(GroupBox4, "NMEST", QString(), 222, 66, 66, 22);
    NMEST->setEnabled(false);

    GroupBox5 = Group(Client, "GroupBox5", QStringLiteral("     Считать данные с QLM"), Aqua, 8, 394, 170, 43);
    ButtonM = Button(GroupBox5, "ButtonM", QStringLiteral("За месяц"), 6, 16, 78, 23);
    ButtonS = Button(GroupBox5, "ButtonS", QStringLiteral("За сутки"), 88, 16, 76, 23);
    // Set directly, not through SetEnabled: the constructor gives the gate its guarded controls
    // only after this method returns. FormCreate disables both buttons again through the gate.
    ButtonM->setEnabled(false);
    ButtonS->setEnabled(false);
    // A newcomer who has just connected cannot guess that the period comes first.
    for (QPushButton* read : {ButtonM, ButtonS})
        HintUntilEnabled(read, QStringLiteral("Выберите период отчета"));

    GroupBox7 = Group(Client, "GroupBox7", QStringLiteral("Вывод данных"), Silver, 184, 393, 120, 104);
    Button2 = Button(GroupBox7, "Button2", QStringLiteral("Отчет"), 8, 20, 104, 28);
    QFont reportFont(QStringLiteral("Courier New"));
    reportFont.setPixelSize(12);
    reportFont.setBold(true);
    Button2->setFont(reportFont);
    printerall = Combo(GroupBox7, "printerall", 8, 64, 104, 22);
    // Leaves no printer chosen. It also empties the edit line, so the prompt has to be written
    // after it; the prompt is plain text and not an item of the list.
    printerall->setCurrentIndex(-1);
    printerall->setEditText(QStringLiteral("Выбор принтера"));
    // Setting the text leaves the cursor at its end, and a text wider than the box would then show
    // its tail. Moving the cursor back shows the beginning.
    printerall->lineEdit()->setCursorPosition(0);

    R_Group1 = Group(Client, "R_Group1", QStringLiteral("Статистика (расход)"), Aqua, 8, 443, 170, 54);
    // Both radio buttons are children of the client area, not of R_Group1, so their places are in
    // client coordinates. Sharing one parent is what makes them exclude each other.
    RadioButton2 = Place(new QRadioButton(QStringLiteral("обратный"), Client), "RadioButton2", 14, 464, 78, 20);
    RadioButton1 = Place(new QRadioButton(QStringLiteral("прямой"), Client), "RadioButton1", 96, 464, 76, 20);
    for (QRadioButton* radio : {RadioButton1, RadioButton2})
        PaintOnFrame(radio, Aqua);
    RadioButton1->setChecked(true);

    GroupBox6 = Group(Client, "GroupBox6", QStringLiteral("                       Текущие данные QLM"), Yellow, 8,
                      503, 297, 88);
    Edit1 = Edit(GroupBox6, "Edit1", QString(), 12, 20, 272, 27);
    Edit1->setFont(Tahoma(16));
    Button1 = Button(GroupBox6, "Button1", QStringLiteral("Просмотр"), 200, 55, 84, 25);

    StringGrid1 = Place(new TStringGrid(6, 34, Client), "StringGrid1", 327, 72, 321, 519);
    StringGrid1->setFont(Tahoma(9));
    // The six widths add up to 306 of the grid's 321 pixels, so widening a column by more than the
    // remaining 15 makes the table too wide for its place.
    const int widths[] = {50, 64, 50, 50, 42, 50};
    for (int column = 0; column < 6; ++column)
        StringGrid1->setColumnWidth(column, widths[column]);
    // What the table offers beyond the window's own flows (copying, files,
    // the chart) comes as actions added to the grid, shown on a right click.
    StringGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);

    // Lies over the statistics table, which spans x 327 to 648, and is stacked above it because it
    // is created later. It must stay hidden until the phone book is edited.
    Memo1 = Place(new QPlainTextEdit(Client), "Memo1", 376, 97, 201, 321);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A long phone book is still reachable past the lower edge with the cursor keys or the wheel.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->hide();
    telekniga = Button(Client, "telekniga", QStringLiteral("Сохранить"), 508, 424, 75, 25);
    telekniga->hide();

    // These four are never laid out for the user; they hold values. The meter's hours and minutes
    // are written into edit_C1 and edit_M1, and the Tag of Arhiv is the archive hour index,
    // starting at 0.
    edit_C1 = Edit(Client, "edit_C1", QStringLiteral("0"), 0, 0, 40, 21);
    edit_M1 = Edit(Client, "edit_M1", QStringLiteral("0"), 0, 0, 40, 21);
    Arhiv = Place(new TTagButton(QStringLiteral("Arhiv"), Client), "Arhiv", 0, 0, 75, 25);
    DateTimePicker2 = Place(new TDateTimePicker(QDateTime(QDate(2014, 10, 14), QTime(11, 46, 44, 300)), Client),
                            "DateTimePicker2", 0, 0, 110, 24);
    for (QWidget* hidden : std::initializer_list<QWidget*>{edit_C1, edit_M1, Arhiv, DateTimePicker2})
        hidden->hide();

    // The radio buttons lie over the frame of their group.
    RadioButton1->raise();
    RadioButton2->raise();

    // The user cannot type into these boxes, but the program writes results there, so their text
    // must not fade as disabled text does.
    for (QWidget* value : std::initializer_list<QWidget*>{nomerqlm, diameter, e_DATA, NMEST})
        KeepTextColourWhenDisabled(value);

    Timer_error = new QTimer(this);
    Timer_error->setObjectName(QStringLiteral("Timer_error"));
    // WaitForTicks counts its limit in these ticks, so the interval scales every such wait: 100
    // ticks take about 600 ms. The timer is not started here.
    Timer_error->setInterval(6);
    // Qt's default timer type may shift a timeout to save wake-ups, and that error would add up
    // over a counted wait.
    Timer_error->setTimerType(Qt::PreciseTimer);

    BComPort1 = new LineOfKind(this);
    BComPort1->setObjectName(QStringLiteral("BComPort1"));
    // The engine works on the port and the timer just made, so it comes after both. It must also
    // exist before ConnectEvents runs, which connects to its signals.
    engine_ = std::make_unique<MeterEngine>(*BComPort1, *Timer_error);

    // The client area is the layout's 665 × 616, below the menu bar.
    resize(665, 616 + MenuBar->sizeHint().height());
    // Lays the window out now instead of when it is first shown, so the scroll area already has
    // its real geometry when the constructor goes on to the scaling.
    frame->activate();
}
