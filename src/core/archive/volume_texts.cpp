/*
 * Formats volumes and operating times for the statistics table, giving larger meter totals fewer
 * decimals.
 */
#include "archive/volume_texts.h"

#include "number_text.h"

#include <QLatin1Char>
#include <cmath>
#include <cstdint>

int VolumeDigits(float previousVolume)
{
    double value = previousVolume;
    int digits = 0;
    // Dividing infinity never brings it down to 10, so the finite check is what ends the loop.
    while (value > 10.0 && std::isfinite(value)) {
        value /= 10.0;
        ++digits;
    }
    return digits;
}

QString FormatVolume(double value, int digits)
{
    return FormatFixed(value, 8, 7 - digits);
}

QString FormatVolumeSum(float volumeSum)
{
    return FormatFixed(volumeSum, 8, 3);
}

QString FormatTimeDelta(int minutes)
{
    // Widened before negating, because the lowest int has no positive counterpart in 32 bits.
    const std::int64_t size = minutes < 0 ? -std::int64_t(minutes) : minutes;
    const QString text = QString::number(size / 60) + QLatin1Char('.') + FormatUnsigned(std::uint32_t(size % 60), 2);
    return minutes < 0 ? QLatin1Char('-') + text : text;
}
