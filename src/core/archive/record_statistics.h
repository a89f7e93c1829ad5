#pragma once

#include "protocol/field_parse.h"

#include <QString>

#include <array>
#include <optional>

// What one record of an archive read adds to the statistics table and to the
// read's sums. A read starts from `ReadSums{}`: sums and bases at 0 and no
// base yet. For each half (volume, operating time) the first record whose
// request the meter answers is the base of the read: its row shows its own
// values with a zero period, and later records are measured against the
// last good record before them.

struct ReadSums {
    float PrevVolume = 0;   // volume of the last record taken as the base, m3
    float VolumeSum = 0;    // sum of the period volumes
    int PrevTimeMin = 0;    // operating time of the last base record, minutes
    int TimeSumMin = 0;     // sum of the operating-time periods, minutes
    bool HaveVolumeBase = false;
    bool HaveTimeBase = false;
};

// Cells of one table row; a column without a text keeps what its cell holds.
struct RowWrites {
    int row = 0;
    std::array<std::optional<QString>, 6> cells;
};

// Columns 1 and 2 of row recordNo + 1 for a record whose volume request was
// answered with `volume` (the field read by ParseNumberOrZero). Nothing is
// written past the read's last record. An unanswered request changes nothing.
RowWrites ApplyRecordVolume(ReadSums& sums, float volume, int recordNo, int lastRecordNo);

// Columns 3 to 5 of row recordNo + 1 for a record whose operating-time
// request was answered (the field read by ParseHoursMinutes). A time below
// 1 minute shows "0.0" as its period and the base record's time in columns
// 3 and 4, and leaves the base where it is.
RowWrites ApplyRecordTime(ReadSums& sums, const HoursMinutes& time, int recordNo, int lastRecordNo);

// The totals row after a read whose loop ended with `recordNo` (the last
// record number plus 1): row recordNo + 1, the number of periods in column 0,
// the volume sum in column 2, the time sum in column 5; column 1 is left.
RowWrites TotalsRow(bool dayMode, int recordNo, const ReadSums& sums);
