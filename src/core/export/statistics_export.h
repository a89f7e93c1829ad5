#pragma once

#include "archive/read_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The statistics table of a read as other programs get it. The table has six
// columns: the row label, then five values; row 0 holds the headings, row 1
// the base record of the read, row k + 1 the values of record k, and the row
// after the last record the totals.

// A cell of the table by column and row, as the table shows it.
using TableCellText = std::function<QString(int column, int row)>;

inline constexpr int StatisticsColumns = 6;

// The last row the read of `records` wrote: its totals row; 0 (the headings)
// before any read.
int LastWrittenRow(const ReadRecords& records);

// The cells of rows first..last and columns first..last, blanks around each
// cell trimmed.
QList<QStringList> TableBlock(const TableCellText& cell, int firstRow, int lastRow, int firstColumn, int lastColumn);

// Rows 0 to the last written row, every column: what "copy the table" gives.
QList<QStringList> WholeTable(const TableCellText& cell, const ReadRecords& records);

// A record's place as a local date-time, YYYY-MM-DDTHH:59 as the report's
// period texts put it; the hour 24 of a one-day read is hour 0 of the next day.
QString RecordDateTime(const ReadRecord& record);

// The rows of the CSV file: "с", "по" and the five value headings, then one
// line per record row and the totals row. "с" and "по" are the start and end
// of the period the row covers: the base row has no start, row k + 1 runs from
// record k - 1 to record k, and the totals span the read.
QList<QStringList> StatisticsCsvRows(const TableCellText& cell, const ReadRecords& records);

// The name proposed for a saved file: QLM_<serial>_<start>.<suffix>, the
// serial number box without blanks and the date of the read's first record
// as YYYY-MM-DD; without the date before any read.
QString ExportFileName(const QString& serialBoxText, const ReadRecords& records, const QString& suffix);
