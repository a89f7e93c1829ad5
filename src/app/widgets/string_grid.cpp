#include "string_grid.h"

#include "archive/span_text.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>

TStringGrid::TStringGrid(int columns, int rows, QWidget* parent) : QTableWidget(rows, columns, parent), rowCount_(rows)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(14);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(1);
    // Gives each shown cell an item at once, so that empty cells too get their flags and column 0
    // its button colours.
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            SetCell(column, row, QString());
}

QString TStringGrid::Cells(int column, int row) const
{
    // A cell outside what was ever written reads as empty text, so callers need no range check.
    if (row < 0 || row >= cells_.size() || column < 0 || column >= cells_[row].size())
        return {};
    return cells_[row][column];
}

void TStringGrid::StyleCell(QTableWidgetItem* item, int column, int row) const
{
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (column == 0) {
        item->setBackground(palette().button());
        item->setForeground(palette().buttonText());
    } else {
        const QColor shade = shades_.value(row);
        item->setBackground(shade.isValid() ? QBrush(shade) : QBrush());
    }
}

void TStringGrid::ShadeRow(int row, const QColor& colour)
{
    if (row < 0)
        return;
    shades_.insert(row, colour);
    for (int column = 1; column < columnCount() && row < rowCount(); ++column) {
        if (QTableWidgetItem* cell = item(row, column))
            StyleCell(cell, column, row);
    }
}

void TStringGrid::ClearShades()
{
    const QList<int> rows = shades_.keys();
    shades_.clear();
    for (int row : rows) {
        for (int column = 1; column < columnCount() && row < rowCount(); ++column) {
            if (QTableWidgetItem* cell = item(row, column))
                StyleCell(cell, column, row);
        }
    }
}

namespace {

// The grid's font made smaller, down to a legible floor, until `text` takes
// no more than `room` pixels.
QFont FittingFont(QFont font, const QString& text, int room)
{
    constexpr int FloorPixels = 7;
    int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    while (pixels > FloorPixels && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPixelSize(--pixels);
    return font;
}

} // namespace

void TStringGrid::ShowWholeWhenCut(QTableWidgetItem* item, int column) const
{
    // The room a cell gives its text: the column less its grid line and the
    // delegate's margin on either side.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int room = columnWidth(column) - (showGrid() ? 1 : 0) - 2 * margin;
    const QString text = item->text();
    const bool cut = fontMetrics().horizontalAdvance(text) > room;
    item->setToolTip(cut ? text : QString());
    // A change measured across unanswered records says its span after its
    // number ("2.79980 за 2 ч"): where the column cannot hold both, a smaller
    // font shows the span instead of hiding it behind the ellipsis.
    if (cut && SplitSpannedCell(text).span > 1)
        item->setFont(FittingFont(font(), text, room));
    else
        item->setData(Qt::FontRole, QVariant());
}

void TStringGrid::RefitCells()
{
    for (int row = 0; row < rowCount(); ++row)
        for (int column = 0; column < columnCount(); ++column)
            if (QTableWidgetItem* cell = item(row, column))
                ShowWholeWhenCut(cell, column);
}

void TStringGrid::SetCell(int column, int row, const QString& text)
{
    if (row < 0 || column < 0 || column >= columnCount())
        return;
    while (cells_.size() <= row)
        cells_.append(QStringList(columnCount(), QString()));
    cells_[row][column] = text;
    if (row >= rowCount())
        return;
    QTableWidgetItem* cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem(text);
        StyleCell(cell, column, row);
        setItem(row, column, cell);
    } else {
        cell->setText(text);
    }
    ShowWholeWhenCut(cell, column);
}

void TStringGrid::SetRowCount(int rows)
{
    rows = qMax(rows, 0);
    const int before = rowCount();
    rowCount_ = rows;
    setRowCount(rows);
    // Shrinking deletes the items but not the texts. Going from 10 rows to 4 and then to 8 makes
    // rows 4 to 7 again from cells_. This follows setRowCount because SetCell makes no item for a
    // row that is not yet shown.
    for (int row = before; row < rows; ++row)
        for (int column = 0; column < columnCount(); ++column)
            SetCell(column, row, Cells(column, row));
}
