#pragma once

#include "archive/read_records.h"
#include "archive/read_table.h"
#include "export/csv_dialect.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The statistics table of a read as other programs get it. The table has six
// columns: the row label, then five values; row 0 holds the headings, row 1
// the base record of the read, row k + 1 the values of record k, and the row
// after the last record the totals.

// A cell of the table by column and row, as the table shows it.
using TableCellText = TableCells;

inline constexpr int StatisticsColumns = 6;

// The last row the read of `records` wrote: its totals row; 0 (the headings)
// before any read.
int LastWrittenRow(const ReadRecords& records);

// The cells every output of a read is made of: the table's, the totals of a
// read broken off by an error, and nothing where the meter did not answer.
TableCellText OutputCells(const TableCellText& cell, const ReadRecords& records, const ReadFacts& facts);

// The cells of rows first..last and columns first..last, blanks around each
// cell trimmed.
QList<QStringList> TableBlock(const TableCellText& cell, int firstRow, int lastRow, int firstColumn, int lastColumn);

// Rows 0 to the last written row, every column, of the output cells: what
// "copy the table" gives.
QList<QStringList> WholeTable(const TableCellText& cell, const ReadRecords& records, const ReadFacts& facts);

// A record's place as a local date-time, YYYY-MM-DDTHH:59 as the report's
// period texts put it; the hour 24 of a one-day read is hour 0 of the next day.
QString RecordDateTime(const ReadRecord& record);

// "прямой" or "обратный", as the direction buttons name it.
QString DirectionText(bool forward);

// An operating time as the table writes it (h.mm, "1.15" is 1 h 15 min) in
// decimal hours with 4 decimals ("1.2500"), a number that sums; the "0" and
// "0.0" of a record without a period are 0. Empty for an empty cell.
QString DecimalHoursText(const QString& hoursDotMinutes);

// The records the change of record row `row` spans (span_text.h): its
// volume change's, or on a row without one its operating-time change's;
// none on a row without a change (the read's base, a record without a value
// or left unanswered). Taken from the record's figures; for a read kept in
// the history, which has none, from its period cells and which records the
// meter answered.
std::optional<int> RowSpan(const TableCellText& cell, const ReadRecords& records, int row);

// The heading of the span column: "часов" in a day read, "дней" in a month
// read.
QString SpanHeading(bool dayMode);

// The rows of the CSV file: "с", "по", the five value headings, the period's
// operating time in decimal hours, "направление" and the span heading, then
// one line per record row and the totals row. "с" and "по" are the start and
// end of the period the row covers: the base row has no start, row k + 1
// runs from record k - 1 to record k (from the record its change was
// measured from, across unanswered records), and the totals run from the
// read's first answered record to its last. The
// period columns are numbers; the last column says the records a row's
// change spans (RowSpan: more than 1 across unanswered records, empty for a
// row without a change) and on the totals row the sum of those. The totals row says "итого" ("итого (неполные)" for an
// incomplete read) where a record row has its accumulated volume; values the
// meter did not give are empty.
QList<QStringList> StatisticsCsvRows(const TableCellText& cell, const ReadRecords& records, const ReadFacts& facts,
                                     bool dayMode);

// What each column of StatisticsCsvRows holds, by the headings of its first
// row: "с" and "по" are date-times, "направление" a text, every other column
// a number (a cell of it that is no number, "итого", stays a text).
QList<CsvKind> StatisticsCsvKinds(const QStringList& headings);

// What the name of a saved file says of a reverse read: "_reverse", and
// nothing for a forward read.
QString DirectionNameTag(bool forward);

// The period in the name of a saved file, as a batch names its files: the
// date of the read's first record as YYYY-MM-DD, with Thh, the first
// record's hour, for a day read ("2014-10-14T05"; "2014-10-01" a month).
QString PeriodNameTag(const ReadRecords& records, bool dayMode);

// The name proposed for a saved file: QLM_<serial>_<period>[_reverse][_<kind>].<suffix>,
// the serial number box without blanks and PeriodNameTag; without the
// period before any read.
QString ExportFileName(const QString& serialBoxText, const ReadRecords& records, bool dayMode, bool forward,
                       const QString& suffix, const QString& kind = {});

// The name proposed for the report's PDF: the report says which flow it
// is of either way, and so does its name: QLM_<serial>_<period>_forward.pdf
// or ..._reverse.pdf.
QString ReportFileName(const QString& serialBoxText, const ReadRecords& records, bool dayMode, bool forward);
