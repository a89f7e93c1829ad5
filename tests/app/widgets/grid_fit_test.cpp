// Every number a day or a month read of a meter below 100 000 m³ writes
// fits its cell at the grid's own font, measured with QFontMetrics; a text
// too wide for its cell shows whole in its tool tip.

#include "form_fixture.h"
#include "widgets/string_grid.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStyle>

namespace {

class GridFitTest : public FormFixture {};

struct Widest {
    int column;
    const char* text;
    const char* what;
};

// The widest texts each column can get.
const Widest kWidest[] = {
    {0, "Дата", "heading"},
    {0, "      24", "a day read's last row label"},
    {0, "   31-12", "a month read's row label"},
    {0, "За 24 ч ", "a day read's totals label"},
    {0, "За 31 дн", "a month read's totals label"},
    {1, "V м3", "heading"},
    {1, "99999.9990234", "the base volume with its 7 decimals"},
    {1, "88888.8880859", "the base volume with its 7 decimals"},
    {1, "99999.999", "a later volume, 3 decimals above 10 000 m3"},
    {1, "9.9999999", "a small meter's volume, 7 decimals"},
    {2, "Vсут.м3", "heading"},
    {2, "0.0000000", "the base row's period"},
    {2, "99999.999", "the volume sum of the totals row"},
    {2, "9.9999999", "a small meter's period"},
    {3, "Tн,ч", "heading"},
    {3, "99999", "the operating hours"},
    {4, "Tн,мин", "heading"},
    {4, "59", "the operating minutes"},
    {5, "Tн,ч.мин", "heading"},
    {5, "744.00", "a month's operating time"},
    {5, "24.00", "a day's operating time"},
};

} // namespace

TEST_F(GridFitTest, TheWidestTextOfEveryColumnFitsItsCell)
{
    TForm1& form = StartForm();
    TStringGrid* grid = form.StringGrid1;
    // The window asks for Tahoma; without it the program's font rule gives
    // the narrow face measured for these columns.
    const bool realTahoma = QFontDatabase::families().contains(QStringLiteral("Tahoma"));
    if (!realTahoma)
        EXPECT_EQ(QFontInfo(grid->font()).family(), QStringLiteral("Liberation Sans Narrow"));
    EXPECT_EQ(grid->font().pixelSize(), 9);

    const QFontMetrics metrics(grid->font());
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    int widthSum = 0;
    for (int column = 0; column < grid->ColCount(); ++column)
        widthSum += grid->columnWidth(column);
    EXPECT_LE(widthSum + 2 * grid->frameWidth(), grid->width()); // every column inside the grid's 321 pixels

    for (const Widest& c : kWidest) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(testing::Message() << "column " << c.column << " \"" << c.text << "\": " << c.what);
        grid->SetCell(c.column, 1, text);
        const int room = grid->visualRect(grid->model()->index(1, c.column)).width() - 2 * margin;
        EXPECT_LE(metrics.horizontalAdvance(text), room);
        EXPECT_TRUE(grid->item(1, c.column)->toolTip().isEmpty());
    }
}

TEST_F(GridFitTest, ACutTextShowsWholeInItsToolTip)
{
    TForm1& form = StartForm();
    TStringGrid* grid = form.StringGrid1;
    const QString large = QStringLiteral("123456789.9990234"); // a meter far above 100 000 m³
    grid->SetCell(1, 2, large);
    EXPECT_EQ(grid->item(2, 1)->toolTip(), large);
    // Written over with a text that fits, the cell drops its tool tip.
    grid->SetCell(1, 2, QStringLiteral("976.3109"));
    EXPECT_TRUE(grid->item(2, 1)->toolTip().isEmpty());
}

TEST_F(GridFitTest, AChangeAcrossUnansweredRecordsShowsItsSpanInASmallerFontWhereItIsCut)
{
    TForm1& form = StartForm();
    TStringGrid* grid = form.StringGrid1;
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    struct Case {
        int column;
        const char* text;
        bool cut; // at the grid's own font
    };
    const Case cases[] = {
        {2, " 2.79980 за 2 ч", true},
        {2, "72.000000 за 3 дн", true},
        {5, "100.30 за 14 дн", true},
        {5, "2.00 за 2 ч", false},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        grid->SetCell(c.column, 3, text);
        QTableWidgetItem* cell = grid->item(3, c.column);
        const int room = grid->visualRect(grid->model()->index(3, c.column)).width() - 2 * margin;
        ASSERT_EQ(QFontMetrics(grid->font()).horizontalAdvance(text) > room, c.cut);
        if (c.cut) {
            const QFont shown = cell->font();
            EXPECT_LT(shown.pixelSize(), grid->font().pixelSize());
            EXPECT_GE(shown.pixelSize(), 7);
            if (shown.pixelSize() > 7)
                EXPECT_LE(QFontMetrics(shown).horizontalAdvance(text), room);
            EXPECT_EQ(cell->toolTip(), text);
        } else {
            EXPECT_FALSE(cell->data(Qt::FontRole).isValid());
        }
        // Written over with a plain number, the cell takes the grid's font again.
        grid->SetCell(c.column, 3, QStringLiteral("1.2998"));
        EXPECT_FALSE(grid->item(3, c.column)->data(Qt::FontRole).isValid());
    }
    // A plain number too wide for its cell keeps the grid's font and its tool tip.
    grid->SetCell(1, 3, QStringLiteral("123456789.9990234"));
    EXPECT_FALSE(grid->item(3, 1)->data(Qt::FontRole).isValid());
}
