/*
 * Checks how the answers of several reads become one row for each hour and direction, and how the
 * gaps between such rows are found. HoursView settles the volume and the operating time of a row
 * separately, so each carries the id of the read it came from. MissingHours then works on those
 * rows, one direction at a time.
 */
#include "history/hours_view.h"

#include <gtest/gtest.h>

namespace {

// An empty volume or time stands for a value the read asked for and did not get. The start time,
// not the read id, decides which read is later.
HourAnswer Answer(HourPoint point, std::int64_t read, std::int64_t at, std::optional<double> volume,
                  std::optional<int> minutes, bool reverse = false, int record = 0)
{
    HourAnswer answer;
    answer.point = point;
    answer.reverse = reverse;
    answer.readId = read;
    answer.readAtMs = at;
    answer.recordNo = record;
    answer.volume = volume;
    answer.operatingMinutes = minutes;
    return answer;
}

// Two read ids, because the volume and the minutes of one hour may come from different reads.
struct Expected {
    HourPoint point;
    bool reverse;
    std::optional<double> volume;
    std::int64_t volumeRead;
    std::optional<int> minutes;
    std::int64_t timeRead;
    bool conflict;
};

TEST(HoursViewTest, TheLatestReadThatAnsweredGivesEachValue)
{
    struct Case {
        const char* name;
        QList<HourAnswer> answers;
        QList<Expected> hours;
    };
    // In the unanswered case read 2 gives no volume, so 5.5 stays from read 1 while the 60 minutes
    // come from read 2; a missing answer is not a different one, hence no flag. With the same read
    // and start, the record number decides: record 25 gives 5.75 over the 5.5 of record 24, and
    // the difference is flagged.
    const Case cases[] = {
        {"one read", {Answer(100, 1, 10, 5.5, 60)}, {{100, false, 5.5, 1, 60, 1, false}}},
        {"the same answer twice: the later read, no flag",
         {Answer(100, 2, 20, 5.5, 60), Answer(100, 1, 10, 5.5, 60)}, {{100, false, 5.5, 2, 60, 2, false}}},
        {"a different answer: flagged, the later read's value",
         {Answer(100, 1, 10, 5.5, 60), Answer(100, 2, 20, 6.0, 60)}, {{100, false, 6.0, 2, 60, 2, true}}},
        {"a later start wins over a later kept read",
         {Answer(100, 2, 10, 5.5, 60), Answer(100, 1, 20, 6.0, 61)}, {{100, false, 6.0, 1, 61, 1, true}}},
        {"an unanswered value takes nothing from an older answer",
         {Answer(100, 1, 10, 5.5, 60), Answer(100, 2, 20, std::nullopt, 60)}, {{100, false, 5.5, 1, 60, 2, false}}},
        {"nothing answered makes no hour", {Answer(100, 1, 10, std::nullopt, std::nullopt)}, {}},
        {"a slot asked twice by one read: its later record",
         {Answer(100, 1, 10, 5.5, 60, false, 24), Answer(100, 1, 10, 5.75, 60, false, 25)},
         {{100, false, 5.75, 1, 60, 1, true}}},
        {"directions and hours apart, sorted",
         {Answer(101, 1, 10, 7.0, 70, true), Answer(101, 1, 10, 3.0, 30), Answer(100, 1, 10, 2.0, 20)},
         {{100, false, 2.0, 1, 20, 1, false}, {101, false, 3.0, 1, 30, 1, false}, {101, true, 7.0, 1, 70, 1, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<HistoryHour> hours = HoursView(c.answers);
        // This has to stop the test on a mismatch, since the loop below indexes both lists by the
        // same number.
        ASSERT_EQ(hours.size(), c.hours.size());
        for (qsizetype i = 0; i < hours.size(); ++i) {
            EXPECT_EQ(hours[i].point, c.hours[i].point);
            EXPECT_EQ(hours[i].reverse, c.hours[i].reverse);
            EXPECT_EQ(hours[i].volume, c.hours[i].volume);
            EXPECT_EQ(hours[i].volumeRead, c.hours[i].volumeRead);
            EXPECT_EQ(hours[i].operatingMinutes, c.hours[i].minutes);
            EXPECT_EQ(hours[i].timeRead, c.hours[i].timeRead);
            EXPECT_EQ(hours[i].conflict, c.hours[i].conflict);
        }
    }
}

TEST(HoursViewTest, MissingHoursAreTheGapsOfOneDirection)
{
    // Hour 101 is held in reverse only, so it is a gap in the forward direction.
    const QList<HistoryHour> hours =
        HoursView({Answer(100, 1, 10, 1.0, 1), Answer(103, 1, 10, 1.0, 1), Answer(101, 1, 10, 1.0, 1, true)});
    // Both bounds belong to the range: 99 and 104 are reported, while 100 and 103 are held.
    EXPECT_EQ(MissingHours(hours, false, 99, 104), (QList<HourPoint>{99, 101, 102, 104}));
    EXPECT_EQ(MissingHours(hours, true, 100, 102), (QList<HourPoint>{100, 102}));
    // A range of one held hour has no gap.
    EXPECT_TRUE(MissingHours(hours, false, 100, 100).isEmpty());
}

} // namespace
