#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

// The simulated meter's hourly archive: for every hour index the forward and
// reverse accumulated volume and operating time, deterministic from a seed
// and growing hour by hour through the real dates of a common year; the
// slots of dates a month lacks (29 to 31 February, 31 April) and those past
// December repeat the last real hour's values. Volumes are kept in thousandths of a cubic metre,
// so a test can write the expected texts from the raw numbers exactly.
class ArchiveModel {
public:
    explicit ArchiveModel(std::uint64_t seed = 1);

    std::uint64_t Seed() const { return seed_; }

    // Accumulated volume at an hour index, in thousandths of m³ (below
    // 10,000 m³ up to index 9999, so it fits the 8-character field).
    std::int64_t VolumeMilli(int index, bool forward) const;
    double Volume(int index, bool forward) const { return double(VolumeMilli(index, forward)) / 1000.0; }
    // Accumulated operating time in minutes; it grows by at most 60 an hour,
    // and by 0 in an hour without flow.
    int OperatingMinutes(int index, bool forward) const;

    // The fields the meter sends: the volume right-aligned in 8 with 3
    // decimals ("1234.567", " 123.456"); the time as five hour digits, ":"
    // and two minute digits ("00123:45").
    QByteArray VolumeField(int index, bool forward) const;
    QByteArray TimeField(int index, bool forward) const;

private:
    struct Series {
        std::vector<std::int64_t> volume;
        std::vector<int> minutes;
    };
    const Series& Extended(int index, bool forward) const;
    std::uint64_t Draw(int series, int index) const;

    std::uint64_t seed_;
    mutable Series forward_;
    mutable Series reverse_;
};
