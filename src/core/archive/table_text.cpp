/*
 * Keeps the table's texts in rows that grow as cells are written, each only as long as its
 * furthest written column.
 */
#include "archive/table_text.h"

QString TableText::Cell(int column, int row) const
{
    if (row < 0 || row >= rows_.size() || column < 0 || column >= rows_[row].size())
        return {};
    return rows_[row][column];
}

void TableText::SetCell(int column, int row, const QString& text)
{
    if (row < 0 || column < 0)
        return;
    while (rows_.size() <= row)
        rows_.append(QStringList());
    QStringList& cells = rows_[row];
    while (cells.size() <= column)
        cells.append(QString());
    cells[column] = text;
}

TableCells TableText::Cells() const
{
    // The function holds a pointer to this table, so it must not outlive it.
    return [this](int column, int row) { return Cell(column, row); };
}
