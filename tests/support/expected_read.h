#pragma once

#include "meter_sim.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// What the meter's volume and operating-time answers give for a record.
enum class RecordValues {
    Model,     // the archive model's numbers
    None,      // no answer: the cells stay empty
    NoNumbers, // answers that hold no number: volume 0 and time 0
    TimeOnly,  // the volume went unanswered, the operating time came
};

// One record of a read as the test expects it: the hour index the meter is
// positioned on, whether the meter answers the positioning (only then are
// the volume and the time asked for), and what those answers give.
struct ExpectedRecord {
    int index;
    bool answered = true;
    RecordValues values = RecordValues::Model;
    int positionTries = 1; // an unanswered positioning is tried 3 times, once while the meter is silent
};

// The requests of the reconnect's identification of the meter at address 1.
inline QList<QByteArray> IdentificationRequests()
{
    return {QByteArray("\x80\xFA" "N"), QByteArray("\x80\xFA" "7"), QByteArray("\x80\xF5" "0000")};
}

// For every record its positioning and, when the meter answers it, its
// volume and operating time.
inline QList<QByteArray> RecordRequests(const std::vector<ExpectedRecord>& records, bool forward = true)
{
    QList<QByteArray> requests;
    for (const ExpectedRecord& record : records) {
        for (int i = 0; i < record.positionTries; ++i)
            requests.append(QByteArray("\x80\xF5") + QByteArray::number(record.index).rightJustified(4, '0'));
        if (record.answered) {
            requests.append(QByteArray("\x80\xFA") + (forward ? "Q" : "q"));
            requests.append(QByteArray("\x80\xFA") + (forward ? "T" : "t"));
        }
    }
    return requests;
}

using Row = QStringList;

// The statistics table (rows 1 to 34) a read of `records` leaves,
// worked out from the simulator's raw numbers: record k's label in row
// k + 2, its values in row k + 1, empty cells for what the meter did not
// answer and in the rows the read did not reach; the first answered record
// is the base (its volume with 7 decimals, a zero period, its time with 0);
// a record's decimals are 7
// less one for every power of ten its base's volume exceeds; periods run
// from the last record with numbers, and one that runs across more than
// one record says so ("за 2 ч", "за 2 дн" after a month read's `dayMode`
// false); the totals (when the read got that far) in the row after the last
// record's values.
inline std::vector<Row> ExpectedTableOf(const ArchiveModel& model, const std::vector<ExpectedRecord>& records,
                                        const QStringList& labels, const std::optional<QString>& totalsLabel,
                                        bool forward = true, bool dayMode = true)
{
    const auto spanned = [dayMode](const QString& period, int span) {
        return span > 1 ? period + QString::asprintf(" за %d ", span) + (dayMode ? "ч" : "дн") : period;
    };
    std::vector<Row> rows(35, Row{QString(), QString(), QString(), QString(), QString(), QString()});
    // The volume and the operating time each have their own base: the
    // last record that gave that value.
    bool haveVolumeBase = false;
    bool haveTimeBase = false;
    std::int64_t baseMilli = 0;
    float base = 0;
    float volumeSum = 0;
    int baseMinutes = 0;
    int minutesSum = 0;
    int volumeBaseRecord = 0;
    int timeBaseRecord = 0;
    for (std::size_t k = 0; k < records.size(); ++k) {
        rows[k + 2][0] = labels[int(k)];
        if (!records[k].answered || records[k].values == RecordValues::None)
            continue;
        int digits = 0;
        for (std::int64_t limit = 10'000; baseMilli > limit; limit *= 10)
            ++digits;
        Row& row = rows[k + 1];
        if (records[k].values == RecordValues::NoNumbers) {
            // Volume 0 and time 0: the row repeats the base's volume and
            // time with no period; the base stays. Without a base yet the
            // zeros become it.
            row[1] = QString::asprintf("%8.*f", 7 - digits, double(base));
            row[2] = QStringLiteral("0.00");
            if (haveTimeBase) {
                row[3] = QString::asprintf("%d", baseMinutes / 60);
                row[4] = QString::asprintf("%02d", baseMinutes % 60);
                row[5] = QStringLiteral("0.0");
            } else {
                row[3] = row[4] = row[5] = QStringLiteral("0");
                timeBaseRecord = int(k);
            }
            if (!haveVolumeBase)
                volumeBaseRecord = int(k);
            haveVolumeBase = haveTimeBase = true;
            continue;
        }
        // The rules below hold for a meter whose volume and time are under way.
        if (records[k].values != RecordValues::TimeOnly) {
            const std::int64_t milli = model.VolumeMilli(records[k].index, forward);
            EXPECT_GT(milli, 0);
            const float volume = float(double(milli) / 1000.0);
            const double period = haveVolumeBase ? double(volume) - double(base) : 0.0;
            row[1] = QString::asprintf("%8.*f", 7 - digits, double(volume));
            row[2] = spanned(QString::asprintf("%8.*f", 7 - digits, period), haveVolumeBase ? int(k) - volumeBaseRecord : 0);
            volumeSum = float(double(volumeSum) + period);
            base = volume;
            volumeBaseRecord = int(k);
            baseMilli = milli;
            haveVolumeBase = true;
        }
        const int minutes = model.OperatingMinutes(records[k].index, forward);
        EXPECT_GE(minutes, 1);
        row[3] = QString::asprintf("%05d", minutes / 60);
        row[4] = QString::asprintf("%02d", minutes % 60);
        if (haveTimeBase) {
            const int delta = minutes - baseMinutes;
            row[5] = spanned(QString::asprintf("%d.%02d", delta / 60, delta % 60), int(k) - timeBaseRecord);
            minutesSum += delta;
        } else {
            row[5] = QStringLiteral("0");
        }
        baseMinutes = minutes;
        timeBaseRecord = int(k);
        haveTimeBase = true;
    }
    if (totalsLabel) {
        rows[records.size() + 1] = Row{*totalsLabel, "0", QString::asprintf("%8.3f", double(volumeSum)), " ", " ",
                                       QString::asprintf("%d.%02d", minutesSum / 60, minutesSum % 60)};
    }
    return rows;
}

// Hour indexes from `first` on, one an hour.
inline std::vector<ExpectedRecord> Hours(int first, int count)
{
    std::vector<ExpectedRecord> records;
    for (int i = 0; i < count; ++i)
        records.push_back({first + i});
    return records;
}

// The labels of a one-day read's rows: the record number plus 1 in 8.
inline QStringList DayLabels(int count)
{
    QStringList labels;
    for (int k = 0; k < count; ++k)
        labels.append(QString::asprintf("%8d", k + 1));
    return labels;
}
