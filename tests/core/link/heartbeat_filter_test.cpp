// Heartbeats taken out of the meter's bytes wherever they fall, however the
// bytes are split.

#include "link/heartbeat_filter.h"

#include <gtest/gtest.h>

namespace {

// Fed in reads of `step` bytes, flushed at the end.
QByteArray Filtered(HeartbeatFilter& filter, const QByteArray& stream, qsizetype step)
{
    QByteArray out;
    for (qsizetype i = 0; i < stream.size(); i += step)
        out += filter.Feed(QByteArrayView(stream).sliced(i, std::min(step, stream.size() - i)));
    return out + filter.Flush();
}

} // namespace

TEST(HeartbeatFilterTest, BeatsAreTakenOutWhereverTheyArriveAndHoweverTheyAreSplit)
{
    const QByteArray beat = QByteArray::fromHex("fe01fe");
    const QByteArray reg = "IMEI77\r\n";
    struct Case {
        const char* name;
        QByteArray stream;
        QByteArray meter;
        int removed;
    };
    const Case cases[] = {
        {"no beat", "\x01" "0012345678\r", "\x01" "0012345678\r", 0},
        {"beat in the middle of a reply", "\x01" "0012" + beat + "345678\r", "\x01" "0012345678\r", 1},
        {"registration again, at the start", reg + "\x01" "00", "\x01" "00", 1},
        {"both, back to back", beat + reg + beat, "", 3},
        {"a beat's start that is not one", "\xfe\x01\x02", "\xfe\x01\x02", 0},
        {"a beat overlapping a false start", "\xfe" + beat + "\x05", "\xfe\x05", 1},
        {"a reply ending in a beat's first byte", "\x01" "42\xfe", "\x01" "42\xfe", 0},
    };
    for (const Case& c : cases) {
        for (const qsizetype step : {qsizetype(1), qsizetype(2), qsizetype(5), c.stream.size() + 1}) {
            HeartbeatFilter filter({beat, reg});
            EXPECT_EQ(Filtered(filter, c.stream, step), c.meter) << c.name << " in reads of " << step;
            EXPECT_EQ(filter.Removed(), c.removed) << c.name << " in reads of " << step;
        }
    }
}

TEST(HeartbeatFilterTest, OnlyWhatCouldStartABeatIsHeldBack)
{
    HeartbeatFilter filter({"PING"});
    EXPECT_EQ(filter.Feed("reply P"), "reply ");
    EXPECT_EQ(filter.Held(), 1);
    EXPECT_EQ(filter.Feed("I"), "");
    EXPECT_EQ(filter.Held(), 2);
    // The next byte does not go on with the beat: everything is the meter's.
    EXPECT_EQ(filter.Feed("x"), "PIx");
    EXPECT_EQ(filter.Held(), 0);
    // No more bytes come: the moment passes and the reply's end is given.
    EXPECT_EQ(filter.Feed("end PIN"), "end ");
    EXPECT_EQ(filter.Flush(), "PIN");
    EXPECT_EQ(filter.Held(), 0);
}

TEST(HeartbeatFilterTest, WithoutBeatsBytesPassUnchanged)
{
    HeartbeatFilter filter({QByteArray()});
    EXPECT_EQ(filter.Feed("\x01\x02"), "\x01\x02");
    EXPECT_EQ(filter.Held(), 0);
}
