#pragma once

#include <QColor>
#include <QHash>
#include <QTableWidget>

// A grid of text cells addressed as (column, row). Column 0 is drawn as a
// fixed column; no row is fixed, so row 0 holds the headings as ordinary
// cells. Cells are not editable. Cells of rows beyond the shown row count are
// kept, so writes below the last shown row are not lost.
class TStringGrid : public QTableWidget {
    Q_OBJECT
public:
    TStringGrid(int columns, int rows, QWidget* parent = nullptr);

    QString Cells(int column, int row) const;
    void SetCell(int column, int row, const QString& text);

    int RowCount() const { return rowCount_; }
    void SetRowCount(int rows);
    int ColCount() const { return columnCount(); }

    // A background for a row's cells beside the fixed column, the texts
    // unchanged; kept for rows not shown yet.
    void ShadeRow(int row, const QColor& colour);
    void ClearShades();
    // Every cell told again whether its text is cut, after the columns or
    // the font changed.
    void RefitCells();
    QColor RowShade(int row) const { return shades_.value(row); }

private:
    void StyleCell(QTableWidgetItem* item, int column, int row) const;
    // A text too wide for its cell (the number of a very large meter) is
    // shown whole in the cell's tool tip.
    void ShowWholeWhenCut(QTableWidgetItem* item, int column) const;

    int rowCount_;
    QList<QStringList> cells_; // every row ever written, shown or not
    QHash<int, QColor> shades_;
};
