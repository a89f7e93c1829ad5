/*
 * Keeps the table's texts twice: cells_ holds each row ever written, and the widget's items hold
 * just the shown rows. SetCell writes the text to cells_ and then to the item, Cells reads cells_
 * alone, and SetRowCount builds the items of newly shown rows from cells_.
 */
#include "string_grid.h"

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

void TStringGrid::StyleCell(QTableWidgetItem* item, int column) const
{
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (column == 0) {
        item->setBackground(palette().button());
        item->setForeground(palette().buttonText());
    }
}

void TStringGrid::ShowWholeWhenCut(QTableWidgetItem* item, int column) const
{
    // The room a cell gives its text: the column less its grid line and the
    // delegate's margin on either side.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // With a column 60 wide, a grid line and a frame margin of 2, margin is 3 and the room is 60 -
    // 1 - 6 = 53. The width is the one at the time of the write.
    const int room = columnWidth(column) - (showGrid() ? 1 : 0) - 2 * margin;
    const QString text = item->text();
    item->setToolTip(fontMetrics().horizontalAdvance(text) > room ? text : QString());
}

void TStringGrid::SetCell(int column, int row, const QString& text)
{
    if (row < 0 || column < 0 || column >= columnCount())
        return;
    // Writing row 5 while three rows are stored appends blank rows 3, 4 and 5.
    while (cells_.size() <= row)
        cells_.append(QStringList(columnCount(), QString()));
    cells_[row][column] = text;
    if (row >= rowCount())
        return;
    QTableWidgetItem* cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem(text);
        StyleCell(cell, column);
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
