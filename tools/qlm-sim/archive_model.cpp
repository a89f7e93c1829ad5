#include "archive_model.h"

#include <algorithm>

namespace {

// splitmix64: every hour's draw depends only on the seed, the series and the
// index, never on the order in which hours are asked for.
std::uint64_t Mix(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

constexpr int kLargestIndex = 99999;

// The meter's hour index gives every month 31 days of 24 hours: (month - 1)
// x 744 + (day - 1) x 24 + hour. Only the slots of real dates see water;
// the archive keeps a common year, so February has 28 days.
bool IsRealDateSlot(int index)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int month = index / 744;
    const int day = index % 744 / 24;
    return month < 12 && day < kDays[month];
}

} // namespace

ArchiveModel::ArchiveModel(std::uint64_t seed) : seed_(seed)
{
}

std::uint64_t ArchiveModel::Draw(int series, int index) const
{
    return Mix(Mix(seed_ * 8 + std::uint64_t(series)) + std::uint64_t(index + 1));
}

const ArchiveModel::Series& ArchiveModel::Extended(int index, bool forward) const
{
    Series& series = forward ? forward_ : reverse_;
    const int kind = forward ? 0 : 1;
    index = std::clamp(index, 0, kLargestIndex);
    while (int(series.volume.size()) <= index) {
        const int hour = int(series.volume.size());
        const std::uint64_t draw = Draw(kind, hour);
        if (hour == 0) {
            // Forward: 100 to 900 m³ and 100 to 4100 hours already run; reverse:
            // under 50 m³ and 1000 hours.
            series.volume.push_back(forward ? 100000 + std::int64_t(draw % 800000) : std::int64_t(draw % 50000));
            series.minutes.push_back(forward ? 6000 + int((draw >> 24) % 240000) : int((draw >> 24) % 60000));
            continue;
        }
        // Forward water flows in 7 hours of 8, up to 0.9 m³ an hour; reverse
        // water in 1 hour of 4, up to 0.05 m³. The meter runs for the whole
        // hour or for part of it while water flows. The slot of a date the
        // month does not have (30 February) repeats the last real values.
        const bool flows = IsRealDateSlot(hour) && (forward ? draw % 8 != 0 : draw % 4 == 0);
        const std::int64_t litres = flows ? 1 + std::int64_t((draw >> 8) % (forward ? 900 : 50)) : 0;
        const int minutes = !flows ? 0 : ((draw >> 32) % 3 == 0 ? 1 + int((draw >> 40) % 59) : 60);
        series.volume.push_back(series.volume.back() + litres);
        series.minutes.push_back(series.minutes.back() + minutes);
    }
    return series;
}

std::int64_t ArchiveModel::VolumeMilli(int index, bool forward) const
{
    return Extended(index, forward).volume[std::size_t(std::clamp(index, 0, kLargestIndex))];
}

int ArchiveModel::OperatingMinutes(int index, bool forward) const
{
    return Extended(index, forward).minutes[std::size_t(std::clamp(index, 0, kLargestIndex))];
}

QByteArray ArchiveModel::VolumeField(int index, bool forward) const
{
    const std::int64_t milli = VolumeMilli(index, forward);
    return (QByteArray::number(milli / 1000) + '.' + QByteArray::number(milli % 1000).rightJustified(3, '0'))
        .rightJustified(8, ' ');
}

QByteArray ArchiveModel::TimeField(int index, bool forward) const
{
    const int minutes = OperatingMinutes(index, forward);
    return QByteArray::number(minutes / 60).rightJustified(5, '0') + ':'
           + QByteArray::number(minutes % 60).rightJustified(2, '0');
}
