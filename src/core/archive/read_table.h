#pragma once

#include "archive/read_records.h"

#include <QString>

#include <functional>

// The statistics table of a read as its outputs take it. Row 0 holds the
// headings, row k + 1 the values of record k, the row after the last
// record the totals; column 0 the labels, columns 1 and 2 the volumes,
// 3 to 5 the operating time.

// A cell by column and row, as the table shows it.
using TableCells = std::function<QString(int column, int row)>;

// The table's cells, and for a read an error broke off the totals row it
// never wrote into the table.
TableCells ReadTableCells(TableCells table, const ReadRecords& records, const ReadFacts& facts);

// Whether the meter answered the request a cell's value comes from: the
// volume request for columns 1 and 2, the operating-time request for
// columns 3 to 5 of a record's row. Labels, headings, totals and rows
// outside the read count as answered.
bool CellAnswered(const ReadRecords& records, int column, int row);

// The cells with those of unanswered requests empty: the zeros the table
// keeps there were never measured.
TableCells AnsweredCellsOnly(TableCells cells, const ReadRecords& records);
