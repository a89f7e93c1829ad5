#pragma once

#include "archive/read_records.h"
#include "protocol/field_parse.h"

#include <QString>

#include <array>
#include <optional>

// What one record of an archive read adds to the read's sums, as numbers. A
// read starts from `ReadSums{}`: sums and bases at 0 and no base yet. For
// each half (volume, operating time) the first record whose request the
// meter answers is the base of the read: its row shows its own values with a
// zero period, and later records are measured against the last good record
// before them. The cells those figures make are record_cells.h's.

struct ReadSums {
    float PrevVolume = 0;   // volume of the last record taken as the base, m3
    float VolumeSum = 0;    // sum of the period volumes
    int PrevTimeMin = 0;    // operating time of the last base record, minutes
    int TimeSumMin = 0;     // sum of the operating-time periods, minutes
    // The record numbers of those bases; -1 before the first answer.
    int VolumeBaseRecord = -1;
    int TimeBaseRecord = -1;

    bool HaveVolumeBase() const { return VolumeBaseRecord >= 0; }
    bool HaveTimeBase() const { return TimeBaseRecord >= 0; }
};

// Cells of one table row; a column without a text keeps what its cell holds.
struct RowWrites {
    int row = 0;
    std::array<std::optional<QString>, 6> cells;
};

// The figures of record recordNo whose volume request was answered with
// `volume` (the field read by ParseNumberOrZero), the sums taking them in.
// A record past the read's last gets none and adds nothing, though the
// read's first answer still becomes the base.
std::optional<VolumeFigures> VolumeStep(ReadSums& sums, float volume, int recordNo, int lastRecordNo);

// The same for an answered operating time (the field read by
// ParseHoursMinutes). A time below 1 minute is no value: it shows the base
// record's time and leaves the base where it is.
std::optional<TimeFigures> TimeStep(ReadSums& sums, const HoursMinutes& time, int recordNo, int lastRecordNo);

// A read's totals as numbers: the periods the totals row counts (the records
// less the first), the sum of the measured volume changes (m3, summed in
// single precision as the read's volumes are) and of the operating-time
// changes (minutes).
struct ReadTotals {
    int periods = 0;
    double volume = 0;
    int operatingMinutes = 0;
};

// The totals of a read's records from their figures: the same as its sums.
ReadTotals TotalsOf(const ReadRecords& records);

// The step and its cells at once. Columns 1 and 2 of row recordNo + 1;
// nothing past the read's last record. An unanswered request changes nothing.
RowWrites ApplyRecordVolume(bool dayMode, ReadSums& sums, float volume, int recordNo, int lastRecordNo);

// Columns 3 to 5 of row recordNo + 1.
RowWrites ApplyRecordTime(bool dayMode, ReadSums& sums, const HoursMinutes& time, int recordNo, int lastRecordNo);

// The totals row after a read whose loop ended with `recordNo` (the last
// record number plus 1): row recordNo + 1, the number of periods in column 0,
// the volume sum in column 2, the time sum in column 5; column 1 is left.
RowWrites TotalsRow(bool dayMode, int recordNo, const ReadSums& sums);
