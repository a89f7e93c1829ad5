#pragma once

#include "archive/read_records.h"
#include "export/statistics_export.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The statistics table of a read as one sheet of a spreadsheet workbook:
// typed cells (numbers, date-times, formulas with their results), so a
// spreadsheet sums them in any locale. The file itself is written in
// src/export.

struct SheetCell {
    enum class Kind { Empty, Text, Number, DateTime, Formula };
    Kind kind = Kind::Empty;
    QString text;           // a text, or a formula such as "=SUM(D8:D38)"
    double number = 0;      // a number, or the result the formula gives
    int decimals = 0;       // decimals a number or a formula's result shows
    QDateTime dateTime;     // a local date-time, to the minute
    bool heading = false;   // bold
    bool unanswered = false; // a value the meter did not give: empty, shaded
    // Counts for its column's width; a long note spills into the empty
    // cells beside it instead.
    bool fitsColumn = true;
};

struct WorkbookSheet {
    QString name;
    QList<QList<SheetCell>> rows;
    int frozenRows = 0;       // rows kept in view while the rest scrolls
    QList<int> columnWidths;  // in characters, from the texts shown
};

// Rows of the sheet, from 0: the meter, the period ("с", "по"), the
// direction and how the read went, a blank row, the column headings, then
// one row a record row of the table (row 1 to the last record) and the
// totals row, whose sums are formulas over the record rows.
inline constexpr int SheetHeadingRow = 6;
inline constexpr int SheetFirstRecordRow = SheetHeadingRow + 1;

// The sheet of the table as the read left it (the grid's cells, the read's
// records and facts) for the meter whose serial number box shows
// `serialBoxText`. The period columns are numbers; the last column says the
// records each change spans ("часов" or "дней", RowSpan), its total their
// sum. Before any read: the heading rows and the column headings only.
WorkbookSheet StatisticsSheet(const TableCellText& cell, const ReadRecords& records, const ReadFacts& facts,
                              bool dayMode, const QString& serialBoxText);

// A cell's text as a spreadsheet shows it, "." for the decimal point.
QString ShownText(const SheetCell& cell);

// The letters of a column in a formula: 0 is A, 26 is AA.
QString ColumnLetters(int column);
