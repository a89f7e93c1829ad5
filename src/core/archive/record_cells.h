#pragma once

#include "archive/read_records.h"
#include "archive/record_statistics.h"
#include "protocol/field_parse.h"

#include <QString>

// The statistics table's texts made from a read's figures: every cell of a
// record's row and of the totals row is written from here, with "." whatever
// the locale.

// A change measured across unanswered or valueless records says the records
// it spans after its number ("2.7998 за 2 ч", "за 3 дн" in a month read,
// span_text.h), so it never passes for one hour's or one day's.

// Columns 1 and 2 of record recordNo's row (row recordNo + 1). The decimals
// follow the base before the record: 7 less one for every power of ten its
// volume passes. A row without a value (the base's own when it is 0 or
// below) shows its volume with a "0.00" period.
RowWrites VolumeCells(bool dayMode, int recordNo, const VolumeFigures& figures);

// Columns 3 to 5 of record recordNo's row. The hours and minutes of a row
// with a value, and of the base row, are the texts of the meter's own answer
// (`answer`, leading zeros and all); the base row keeps the "0" its period
// cell was cleared to, and a row without a value shows the base's time with
// "0.0".
RowWrites TimeCells(bool dayMode, int recordNo, const TimeFigures& figures, const HoursMinutes& answer);

// The totals row's texts: the volume in width 8 with 3 decimals, the
// operating time as hours "." minutes.
QString TotalsVolumeText(const ReadTotals& totals);
QString TotalsTimeText(const ReadTotals& totals);

// The totals row, the row after the last record's: the number of periods in
// column 0, the volume in column 2, blanks in columns 3 and 4, the time in
// column 5; column 1 is left.
RowWrites TotalsCells(bool dayMode, const ReadTotals& totals);
