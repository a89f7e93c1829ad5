/*
 * Keeps separate running sums for volume and operating time, so a record answered for one of them
 * moves that half's base alone. A step turns an answer into figures and updates the sums, and the
 * Apply functions pass those figures on to become cells. Steps must run in record order, because a
 * span is a difference of record numbers and a change is taken from the latest base. TotalsOf
 * reaches the totals from stored figures instead of the sums.
 */
#include "archive/record_statistics.h"

#include "archive/record_cells.h"

#include <cstdint>

std::optional<VolumeFigures> VolumeStep(ReadSums& sums, float volume, int recordNo, int lastRecordNo)
{
    VolumeFigures figures;
    // Copied before the base can move: the figures report the base that stood before this record,
    // which is 0 for the first.
    figures.base = sums.PrevVolume;
    if (!sums.HaveVolumeBase()) {
        // With the base set to the record's own volume first, the change computed below comes out
        // as 0, so the base record can share that path.
        sums.PrevVolume = volume;
        sums.VolumeSum = 0;
        sums.VolumeBaseRecord = recordNo;
    } else {
        figures.kind = volume > 0 ? FigureKind::Measured : FigureKind::NoValue;
    }
    if (recordNo > lastRecordNo)
        return std::nullopt;
    if (volume > 0) {
        // Both volumes are 32-bit; their difference is taken in double so the
        // small period of a large total keeps its digits.
        const double change = double(volume) - double(sums.PrevVolume);
        sums.VolumeSum = float(double(sums.VolumeSum) + change);
        figures.shown = volume;
        figures.change = change;
        // With the base at record 3, record 4 unanswered and record 5 reading 0, a volume at
        // record 6 gets span 3.
        if (figures.kind == FigureKind::Measured)
            figures.span = recordNo - sums.VolumeBaseRecord;
        sums.PrevVolume = volume;
        sums.VolumeBaseRecord = recordNo;
    } else {
        figures.shown = sums.PrevVolume;
    }
    return figures;
}

std::optional<TimeFigures> TimeStep(ReadSums& sums, const HoursMinutes& time, int recordNo, int lastRecordNo)
{
    // An 8-character field keeps the minutes well inside 32 bits.
    const int timeMin = int(std::int64_t(time.hours) * 60 + time.minutes);
    TimeFigures figures;
    if (!sums.HaveTimeBase()) {
        sums.TimeSumMin = 0;
        sums.PrevTimeMin = timeMin;
        sums.TimeBaseRecord = recordNo;
        if (recordNo > lastRecordNo)
            return std::nullopt;
        figures.minutes = timeMin;
        return figures;
    }
    if (recordNo > lastRecordNo)
        return std::nullopt;
    if (timeMin >= 1) {
        figures.kind = FigureKind::Measured;
        figures.minutes = timeMin;
        // Negative when the time went back, and the sum then falls by as much.
        figures.change = timeMin - sums.PrevTimeMin;
        figures.span = recordNo - sums.TimeBaseRecord;
        sums.TimeSumMin += figures.change;
        sums.PrevTimeMin = timeMin;
        sums.TimeBaseRecord = recordNo;
    } else {
        figures.kind = FigureKind::NoValue;
        figures.minutes = sums.PrevTimeMin;
    }
    return figures;
}

ReadTotals TotalsOf(const ReadRecords& records)
{
    ReadTotals totals;
    totals.periods = int(records.size()) - 1;
    float volume = 0;
    for (const ReadRecord& record : records) {
        // Summed as the read's sums are, so the totals' text is theirs.
        if (record.volume && record.volume->kind == FigureKind::Measured)
            volume = float(double(volume) + record.volume->change);
        if (record.operatingTime && record.operatingTime->kind == FigureKind::Measured)
            totals.operatingMinutes += record.operatingTime->change;
    }
    totals.volume = volume;
    return totals;
}

RowWrites ApplyRecordVolume(bool dayMode, ReadSums& sums, float volume, int recordNo, int lastRecordNo)
{
    const std::optional<VolumeFigures> figures = VolumeStep(sums, volume, recordNo, lastRecordNo);
    // Without figures the row carries no texts, so writing it changes no cell.
    return figures ? VolumeCells(dayMode, recordNo, *figures) : RowWrites{recordNo + 1, {}};
}

RowWrites ApplyRecordTime(bool dayMode, ReadSums& sums, const HoursMinutes& time, int recordNo, int lastRecordNo)
{
    const std::optional<TimeFigures> figures = TimeStep(sums, time, recordNo, lastRecordNo);
    return figures ? TimeCells(dayMode, recordNo, *figures, time) : RowWrites{recordNo + 1, {}};
}

RowWrites TotalsRow(bool dayMode, int recordNo, const ReadSums& sums)
{
    // After records 0 to 24 `recordNo` is 25, which gives 24 periods and, through TotalsCells, row
    // 26.
    return TotalsCells(dayMode, ReadTotals{recordNo - 1, sums.VolumeSum, sums.TimeSumMin});
}
