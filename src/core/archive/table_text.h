#pragma once

#include "archive/read_table.h"

#include <QList>
#include <QString>
#include <QStringList>

// The statistics table's texts as the read and the window wrote them, cell by
// cell: what the grid shows and every output of a read takes, so nothing is
// read back from a widget. A cell never written is empty; writes below the
// last shown row are kept.
class TableText {
public:
    QString Cell(int column, int row) const;
    void SetCell(int column, int row, const QString& text);

    // The cells as the outputs take them: always the table's texts as they
    // are when a cell is asked for.
    TableCells Cells() const;

private:
    QList<QStringList> rows_;
};
