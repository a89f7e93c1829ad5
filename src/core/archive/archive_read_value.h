#pragma once

#include "archive/read_records.h"
#include "archive/record_statistics.h"
#include "archive/table_text.h"

#include <QString>

#include <cstdint>
#include <optional>

// A read as far as it went: the statistics table's texts, every record
// positioned with the answers the meter gave and the figures its row shows,
// the sums and what the read knows of itself. Record k of a read is item k;
// its values are in table row k + 1, its label in row k + 2, the totals
// after the last record.
struct ArchiveRead {
    bool dayMode = true;
    int rangeHours = 0;    // a range read's hours after its base; 0 for a day or a month read
    int daysInMonth = 0;   // of the start's month
    int recordNo = 0;      // the record under way
    int lastRecordNo = 0;  // the last record the read will ask
    std::uint16_t recordYear = 0;
    QString shownText;     // the status: the last record's hour label, or "ошибка"
    bool recordsReached = false; // the read got past its connect to its records
    bool totalsWritten = false;  // the loop ended and wrote the totals row (a read an error broke off writes its own)
    ReadRecords records;
    ReadFacts facts;
    ReadSums sums;
    TableText table;
    QString fromText; // the period's start and end as the report prints them
    QString toText;
};

// The totals of the read as far as it went, as its totals row shows them;
// the same for a read broken off before that row was written.
ReadTotals TotalsOf(const ArchiveRead& read);


// The periods a read's totals cover: from the first record the meter gave
// a value for to the last, as the totals row counts them. Fewer than the
// read's records where its first or last records went unanswered (a line
// lost, a call dropped under the read); 0 when no record answered.
int CoveredPeriods(const ReadRecords& records);

// The first and the last record that gave a value: the ends of what the
// totals cover; none when no record answered.
struct CoveredRange {
    int first = -1;
    int last = -1;
};
std::optional<CoveredRange> CoveredRecords(const ReadRecords& records);

// The read's totals row as the table shows it, the row after its last
// record's: the label counts the periods its totals cover, column 1 holds
// "0", the rest are TotalsCells'.
RowWrites TotalsRowOf(const ArchiveRead& read);
