// The window at a scale, resized, maximised and smaller than its layout,
// with a month read of the simulated meter in its table; its size and place
// kept for the next start.

#include "read_fixture.h"
#include "scale/window_scale.h"
#include "scale/window_settings.h"
#include "window/window_room.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

namespace {

// A control at its place: on the client area or in one of its group boxes.
struct Placed {
    QString name;
    QRect rect;
    int fontPixels;
};

QList<QWidget*> PlacedControls(QWidget* client)
{
    QList<QWidget*> controls;
    for (QObject* child : client->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget)
            continue;
        controls.append(widget);
        if (qobject_cast<QGroupBox*>(widget))
            for (QObject* inner : widget->children())
                if (auto* control = qobject_cast<QWidget*>(inner))
                    controls.append(control);
    }
    return controls;
}

QList<Placed> PlacesOf(QWidget* client)
{
    QList<Placed> places;
    for (QWidget* control : PlacedControls(client))
        places.append({control->objectName(), control->geometry(), control->font().pixelSize()});
    return places;
}

bool IsRadio(const QWidget* widget)
{
    return widget->objectName().startsWith(QLatin1String("RadioButton"));
}

// Visible controls side by side in one parent never overlap, and each lies
// inside its parent; the direction buttons lie over their frame, inside it.
void ExpectNoOverlap(QWidget* client)
{
    const QList<QWidget*> controls = PlacedControls(client);
    for (QWidget* control : controls) {
        if (control->isHidden())
            continue;
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_TRUE(control->parentWidget()->rect().contains(control->geometry()));
        for (QWidget* other : controls) {
            if (other == control || other->isHidden() || other->parentWidget() != control->parentWidget())
                continue;
            const bool frame = other->objectName() == QLatin1String("R_Group1");
            if (IsRadio(control) && frame) {
                EXPECT_TRUE(other->geometry().contains(control->geometry()));
                continue;
            }
            if (IsRadio(other) && control->objectName() == QLatin1String("R_Group1"))
                continue;
            EXPECT_FALSE(control->geometry().intersects(other->geometry()))
                << "overlaps " << other->objectName().toStdString();
        }
    }
}

class WindowScaleTest : public ReadFixture {
protected:
    void SetUp() override
    {
        ReadFixture::SetUp();
        // Every case starts at the layout's own scale, whatever one before it chose.
        SetWindowScaleSetting(100);
        layout = Layout();
    }

    QList<Placed> layout;

    // The places and fonts of the window as laid out at 100 %.
    QList<Placed> Layout()
    {
        TForm1 reference;
        return PlacesOf(reference.Client);
    }

    void WaitUntil(const std::function<bool()>& done)
    {
        EXPECT_TRUE(QTest::qWaitFor(done, 60000));
    }

    void ExpectLayoutAt(int percent, const QList<Placed>& layout)
    {
        const QList<Placed> now = PlacesOf(form_->Client);
        ASSERT_EQ(now.size(), layout.size());
        for (qsizetype i = 0; i < now.size(); ++i) {
            SCOPED_TRACE(now[i].name.toStdString());
            ASSERT_EQ(now[i].name, layout[i].name);
            if (now[i].name == QLatin1String("StringGrid1"))
                continue;
            EXPECT_EQ(now[i].rect, ScaledRect(layout[i].rect, percent));
            EXPECT_EQ(now[i].fontPixels, ScaledLength(layout[i].fontPixels, percent));
        }
    }

    // The heights of the rows the table has, and whether they all show.
    int RowsHeight() const
    {
        int height = 0;
        for (int row = 0; row < form_->StringGrid1->rowCount(); ++row)
            height += form_->StringGrid1->rowHeight(row);
        return height;
    }
};

struct ScaleCase {
    int percent;
};

class WindowAtAScale : public WindowScaleTest, public testing::WithParamInterface<ScaleCase> {};

} // namespace

TEST_P(WindowAtAScale, MaximisedWithAMonthReadTheTableTakesTheRoomAndTheControlsKeepTheirPlaces)
{
    const int percent = GetParam().percent;
    SetWindowScaleSetting(percent);
    TForm1& form = Start();
    now_ = QDateTime(QDate(2015, 3, 10), QTime(12, 0));
    TStringGrid* grid = form.StringGrid1;
    const QSize natural = ScaledRect(QRect(0, 0, 665, 616), percent).size();

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Read(form.ButtonM, {2014, 10, 1}, 0);
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    ASSERT_EQ(grid->RowCount(), 34);

    // At its own size the window is its layout at the scale, the table too.
    EXPECT_EQ(form.Client->size(), natural);
    EXPECT_EQ(form.size(), natural + QSize(0, form.MenuBar->height()));
    ExpectLayoutAt(percent, layout);
    EXPECT_EQ(grid->geometry(), ScaledRect(QRect(327, 72, 321, 519), percent));
    const int widths[] = {50, 64, 50, 50, 42, 50};
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(grid->columnWidth(column), ScaledLength(widths[column], percent));
    EXPECT_EQ(grid->rowHeight(5), ScaledLength(14, percent));
    EXPECT_EQ(grid->font().pixelSize(), ScaledLength(9, percent));
    ExpectNoOverlap(form.Client);
    // The logo is drawn for the screen's own pixels: sharp on a HiDPI screen.
    EXPECT_EQ(form.Image1->pixmap().devicePixelRatio(), form.Image1->devicePixelRatioF());
    EXPECT_EQ(form.Image1->pixmap().deviceIndependentSize().toSize(), ScaledRect(QRect(0, 0, 296, 66), percent).size());

    form.showMaximized();
    WaitUntil([&] { return form.Client->width() > natural.width() && form.Client->height() > natural.height(); });
    // The table runs to the client area's right and bottom edges, as far
    // from them as in the layout; its rows and font are larger and every
    // row of the read shows without scrolling.
    const QRect table = grid->geometry();
    EXPECT_EQ(table.topLeft(), ScaledRect(QRect(327, 72, 321, 519), percent).topLeft());
    EXPECT_EQ(form.Client->width() - table.right() - 1, ScaledLength(665, percent) - ScaledLength(648, percent));
    EXPECT_EQ(form.Client->height() - table.bottom() - 1, ScaledLength(616, percent) - ScaledLength(591, percent));
    EXPECT_GT(grid->rowHeight(5), ScaledLength(14, percent));
    EXPECT_GT(grid->font().pixelSize(), ScaledLength(9, percent));
    EXPECT_LE(RowsHeight(), grid->viewport()->height());
    EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
    // Every column as wide as its widest text at the larger font, and the
    // columns take the table's width, but for the strip at its right that
    // the layout leaves too.
    const QFontMetrics metrics(grid->font());
    const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    int sum = 0;
    for (int column = 0; column < 6; ++column) {
        SCOPED_TRACE(column);
        for (int row = 0; row < grid->RowCount(); ++row)
            EXPECT_LE(metrics.horizontalAdvance(grid->Cells(column, row)) + margin, grid->columnWidth(column))
                << grid->Cells(column, row).toStdString();
        sum += grid->columnWidth(column);
    }
    EXPECT_LE(sum, grid->viewport()->width());
    EXPECT_GE(sum, grid->viewport()->width() * 95 / 100);
    // Nothing else moved or grew.
    ExpectLayoutAt(percent, layout);
    ExpectNoOverlap(form.Client);

    // Back to its own size, the table is its layout again.
    form.showNormal();
    WaitUntil([&] { return form.Client->size() == natural; });
    EXPECT_EQ(grid->geometry(), ScaledRect(QRect(327, 72, 321, 519), percent));
    EXPECT_EQ(grid->rowHeight(5), ScaledLength(14, percent));
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(grid->columnWidth(column), ScaledLength(widths[column], percent));
}

INSTANTIATE_TEST_SUITE_P(Scales, WindowAtAScale, testing::Values(ScaleCase{100}, ScaleCase{125}, ScaleCase{150}, ScaleCase{200}),
                         [](const testing::TestParamInfo<ScaleCase>& info) {
                             return "At" + std::to_string(info.param.percent);
                         });

TEST_F(WindowScaleTest, AWindowSmallerThanItsLayoutScrollsItAndShrinksNothing)
{
    SetWindowScaleSetting(200);
    TForm1& form = Start();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // A laptop's screen: 200 % of the layout is taller and wider than it.
    form.resize(1366, 728);
    WaitUntil([&] { return form.ClientScroll->verticalScrollBar()->isVisible(); });
    // As tall as its layout; the width the window has beside the scroll
    // bar, where the table takes what is more than the layout's.
    EXPECT_EQ(form.Client->height(), 1232);
    EXPECT_GE(form.Client->width(), 1330);
    ExpectLayoutAt(200, layout);
    EXPECT_EQ(form.StringGrid1->geometry(), QRect(654, 144, 642 + form.Client->width() - 1330, 1038));
    // Scrolled to its end, the current data's group shows.
    form.ClientScroll->ensureWidgetVisible(form.Button1);
    EXPECT_TRUE(form.ClientScroll->viewport()->rect().contains(
        form.Button1->mapTo(form.ClientScroll->viewport(), QPoint(0, 0))));
}

TEST_F(WindowScaleTest, AnotherScaleResizesTheWindowToItsLayoutAndBack)
{
    TForm1& form = StartForm();
    const QSize atLayout = form.size();
    for (int percent : {125, 150, 200, 100}) {
        SCOPED_TRACE(percent);
        form.Scaling->Apply(percent);
        EXPECT_EQ(form.Scaling->Percent(), percent);
        EXPECT_EQ(form.Client->minimumSize(), ScaledRect(QRect(0, 0, 665, 616), percent).size());
        EXPECT_EQ(form.size().width(), ScaledLength(665, percent));
        ExpectLayoutAt(percent, layout);
        // The menus and the program's dialogs read at the same scale.
        EXPECT_EQ(form.MenuBar->font().pixelSize(), ScaledLength(11, percent));
    }
    EXPECT_EQ(form.size(), atLayout);
}

TEST_F(WindowScaleTest, TheSizeAndPlaceAreKeptForTheNextStartUnlessOffEveryScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        QRect closed;
        bool maximised;
        QRect opened; // empty: placed as the system places a new window, or bounded by the screen
    } const cases[] = {
        {"on the screen", {120, 90, 900, 800}, false, {120, 90, 900, 800}},
        {"maximised", {120, 90, 900, 800}, true, {120, 90, 900, 800}},
        {"off every screen", {screen.right() + 500, 200, 900, 800}, false, {}},
        {"larger than the screen", {0, 30, 4000, 3000}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            TForm1 closed;
            closed.setGeometry(c.closed);
            closed.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&closed));
            if (c.maximised) {
                closed.showMaximized();
                WaitUntil([&] { return closed.isMaximized(); });
            }
            closed.close();
        }
        TForm1 opened;
        const QPoint before = opened.pos();
        RestoreWindowPlace(opened);
        EXPECT_EQ(opened.isMaximized() || (opened.windowState() & Qt::WindowMaximized), c.maximised);
        if (!c.opened.isEmpty())
            EXPECT_EQ(opened.geometry(), c.opened);
        else if (c.closed.width() > screen.width())
            EXPECT_EQ(opened.size(), screen.size());
        else {
            EXPECT_EQ(opened.size(), c.closed.size());
            EXPECT_EQ(opened.pos(), before);
        }
    }
}
