#include "archive/record_statistics.h"

#include "archive/row_texts.h"
#include "archive/volume_texts.h"
#include "number_text.h"

#include <cstdint>

RowWrites ApplyRecordVolume(ReadSums& sums, float volume, int recordNo, int lastRecordNo)
{
    RowWrites writes;
    writes.row = recordNo + 1;
    // The decimals follow the base as it stands before this record.
    const int digits = VolumeDigits(sums.PrevVolume);
    if (!sums.HaveVolumeBase) {
        sums.PrevVolume = volume;
        sums.VolumeSum = 0;
        sums.HaveVolumeBase = true;
    }
    if (recordNo > lastRecordNo)
        return writes;
    if (volume > 0) {
        // Both volumes are 32-bit; their difference is taken in double so the
        // small period of a large total keeps its digits.
        const double period = double(volume) - double(sums.PrevVolume);
        sums.VolumeSum = float(double(sums.VolumeSum) + period);
        writes.cells[1] = FormatVolume(volume, digits);
        writes.cells[2] = FormatVolume(period, digits);
        sums.PrevVolume = volume;
    } else {
        // No volume: the row repeats the base's volume with no period.
        writes.cells[1] = FormatVolume(sums.PrevVolume, digits);
        writes.cells[2] = FormatFloat(0);
    }
    return writes;
}

RowWrites ApplyRecordTime(ReadSums& sums, const HoursMinutes& time, int recordNo, int lastRecordNo)
{
    RowWrites writes;
    writes.row = recordNo + 1;
    // An 8-character field keeps the minutes well inside 32 bits.
    const int timeMin = int(std::int64_t(time.hours) * 60 + time.minutes);
    const bool isBase = !sums.HaveTimeBase;
    if (isBase) {
        sums.TimeSumMin = 0;
        sums.PrevTimeMin = timeMin;
        sums.HaveTimeBase = true;
    }
    if (recordNo > lastRecordNo)
        return writes;
    writes.cells[3] = time.hoursText;
    writes.cells[4] = time.minutesText;
    if (isBase)
        return writes; // the base row keeps "0" as its period
    if (timeMin >= 1) {
        const int period = timeMin - sums.PrevTimeMin;
        sums.TimeSumMin += period;
        writes.cells[5] = FormatTimeDelta(period);
        sums.PrevTimeMin = timeMin;
    } else {
        // No time: the row shows the base's time and no period.
        writes.cells[3] = QString::number(sums.PrevTimeMin / 60);
        writes.cells[4] = FormatUnsigned(std::uint32_t(sums.PrevTimeMin % 60), 2);
        writes.cells[5] = QStringLiteral("0.0");
    }
    return writes;
}

RowWrites TotalsRow(bool dayMode, int recordNo, const ReadSums& sums)
{
    RowWrites writes;
    writes.row = recordNo + 1;
    writes.cells[0] = TotalsLabel(dayMode, recordNo - 1);
    writes.cells[2] = FormatVolumeSum(sums.VolumeSum);
    writes.cells[3] = QStringLiteral(" ");
    writes.cells[4] = QStringLiteral(" ");
    writes.cells[5] = FormatTimeDelta(sums.TimeSumMin);
    return writes;
}
