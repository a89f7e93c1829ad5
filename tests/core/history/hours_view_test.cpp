/*
 * Builds lists of HourAnswer by hand, runs them through HoursView and compares the resulting
 * HistoryHour list with what each case expects. The first test settles which read supplies an
 * hour's volume and minutes and when the hour is flagged. The second checks the span given to an
 * hour that was asked but got no value, and the third hands HoursView's result on to MissingHours
 * to list the gaps. No state passes from one case to the next: each builds its own answers, with
 * small made-up hour points, read ids and times.
 */
#include "history/hours_view.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Builds one answer; without the last two arguments it is a forward answer at record 0. The read
// id comes before the time and both are 64-bit integers, so swapping them would still compile:
// Answer(100, 2, 20, 5.5, 60) is read 2 at time 20. A std::nullopt volume or minutes stands for a
// value the meter did not answer, which is kept apart from an answered zero.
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

struct Expected {
    HourPoint point;
    bool reverse;
    std::optional<double> volume;
    // The read that gave the volume, 0 if there is none. It is separate from timeRead because the
    // two values of one hour can come from different reads: in the case of an unanswered value,
    // the volume is from read 1 and the minutes from read 2.
    std::int64_t volumeRead;
    std::optional<int> minutes;
    std::int64_t timeRead;
    // True when nonzero answers for the same hour and direction differ, even if both come from one
    // read.
    bool conflict;
};

// Reads are ranked by their time and not by their id: read 1 at time 20 beats read 2 at time 10
// and gives 6.0 and 61. At equal times within one read the higher record number decides, so record
// 25 with 5.75 beats record 24 with 5.5. Some cases list the later answer first and some last, so
// the order of the input must not matter.
TEST(HoursViewTest, TheLatestReadThatAnsweredGivesEachValue)
{
    struct Case {
        const char* name;
        QList<HourAnswer> answers;
        QList<Expected> hours;
    };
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
        {"nothing answered: an hour asked, not held",
         {Answer(100, 1, 10, std::nullopt, std::nullopt)}, {{100, false, std::nullopt, 0, std::nullopt, 0, false}}},
        {"zeros are no value: they neither hold the hour nor differ from an answer",
         {Answer(100, 1, 10, 5.5, 60), Answer(100, 2, 20, 0.0, 0)}, {{100, false, 5.5, 1, 60, 1, false}}},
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
        // Stops here on a size mismatch, because the loop below indexes the expected list by the
        // size of the result.
        ASSERT_EQ(hours.size(), c.hours.size());
        for (qsizetype i = 0; i < hours.size(); ++i) {
            EXPECT_EQ(hours[i].point, c.hours[i].point);
            EXPECT_EQ(hours[i].reverse, c.hours[i].reverse);
            // Comparing the optionals themselves also tells a missing value from 0.0.
            EXPECT_EQ(hours[i].volume, c.hours[i].volume);
            EXPECT_EQ(hours[i].volumeRead, c.hours[i].volumeRead);
            EXPECT_EQ(hours[i].operatingMinutes, c.hours[i].minutes);
            EXPECT_EQ(hours[i].timeRead, c.hours[i].timeRead);
            EXPECT_EQ(hours[i].conflict, c.hours[i].conflict);
        }
    }
}

// One record per point of one read: volume and minutes of the point, or
// nothing where the value is std::nullopt.
struct Rec {
    HourPoint point;
    std::optional<double> volume;
    std::optional<int> minutes;
};
// Turns a list of points into one forward read. The position in the list becomes the record
// number, so the records must be listed in the order the read asked for them.
QList<HourAnswer> ReadOf(std::int64_t read, std::int64_t at, const QList<Rec>& records)
{
    QList<HourAnswer> answers;
    for (int k = 0; k < records.size(); ++k)
        answers.append(Answer(records[k].point, read, at, records[k].volume, records[k].minutes, false, k));
    return answers;
}

// The span comes from the nearest answers before and after the hour within one read, and its
// change is their difference: 12.75 - 10.0 = 2.75 m3 and 720 - 600 = 120 min for hours 104 to 106.
// Volume and time are worked out separately, so one can have a span while the other has none. With
// an answer on one side only there is nothing to subtract and no span.
TEST(HoursViewTest, AnHourAskedWithoutAValueCarriesTheSpanOfItsRead)
{
    using VolumeSpan = std::optional<CounterSpan<double>>;
    using TimeSpan = std::optional<CounterSpan<int>>;
    // Converts to an empty optional of whatever type is needed, so the same word serves for values
    // and for spans.
    const auto none = std::nullopt;
    struct Case {
        const char* name;
        QList<HourAnswer> answers;
        HourPoint point; // the hour looked at
        // One value is enough to hold the hour: a volume of 11.5 with no minutes counts as held.
        bool held;
        // The fields are the hour before, the hour after, the change between them and the id of
        // the read that supplied both.
        VolumeSpan volumeSpan;
        TimeSpan timeSpan;
    };
    // Hour 104 at 10.0 m3 and 600 min, one hour later 11.5 and 660.
    const Case cases[] = {
        {"hour 5 unanswered between 4 and 6",
         ReadOf(1, 10, {{104, 10.0, 600}, {105, none, none}, {106, 12.75, 720}}), 105, false,
         CounterSpan<double>{104, 106, 2.75, 1}, CounterSpan<int>{104, 106, 120, 1}},
        {"hours 4 to 6 unanswered: each carries the whole span",
         ReadOf(1, 10, {{103, 9.0, 540}, {104, none, none}, {105, none, none}, {106, none, none}, {107, 13.0, 780}}),
         105, false, CounterSpan<double>{103, 107, 4.0, 1}, CounterSpan<int>{103, 107, 240, 1}},
        {"answered with zeros",
         ReadOf(1, 10, {{104, 10.0, 600}, {105, 0.0, 0}, {106, 12.75, 720}}), 105, false,
         CounterSpan<double>{104, 106, 2.75, 1}, CounterSpan<int>{104, 106, 120, 1}},
        {"only the time unanswered: the volume holds the hour",
         ReadOf(1, 10, {{104, 10.0, 600}, {105, 11.5, none}, {106, 12.75, 720}}), 105, true, none,
         CounterSpan<int>{104, 106, 120, 1}},
        {"the read's last record: no answer after it, no span",
         ReadOf(1, 10, {{104, 10.0, 600}, {105, none, none}}), 105, false, none, none},
        {"the read's first record: no answer before it, no span",
         ReadOf(1, 10, {{105, none, none}, {106, 12.75, 720}}), 105, false, none, none},
        {"a month read: the span runs from day to day",
         ReadOf(1, 10, {{100, 10.0, 600}, {124, none, none}, {148, 40.0, 1900}}), 124, false,
         CounterSpan<double>{100, 148, 30.0, 1}, CounterSpan<int>{100, 148, 1300, 1}},
        {"another read answered the hour: held, no span",
         ReadOf(1, 10, {{104, 10.0, 600}, {105, none, none}, {106, 12.75, 720}})
             + ReadOf(2, 5, {{105, 11.5, 660}}),
         105, true, none, none},
        {"no span across reads",
         ReadOf(1, 10, {{104, 10.0, 600}}) + ReadOf(2, 20, {{105, none, none}, {106, 12.75, 720}}), 105, false,
         none, none},
        {"the latest read that spans the hour gives the span",
         ReadOf(1, 10, {{104, 10.0, 600}, {105, none, none}, {106, 12.75, 720}})
             + ReadOf(2, 20, {{103, 9.0, 540}, {104, none, none}, {105, none, none}, {107, 13.0, 780}})
             + ReadOf(3, 30, {{105, none, none}}),
         105, false, CounterSpan<double>{103, 107, 4.0, 2}, CounterSpan<int>{103, 107, 240, 2}},
    };
    // In the last case read 3 is the latest but has no answer on either side of hour 105, so read
    // 2 gives the span: 13.0 - 9.0 = 4.0 from 103 to 107.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<HistoryHour> hours = HoursView(c.answers);
        // Only the point is compared, which is enough here because ReadOf makes forward answers
        // only.
        const auto found =
            std::find_if(hours.cbegin(), hours.cend(), [&](const HistoryHour& h) { return h.point == c.point; });
        // The lines below dereference the iterator, so a missing hour has to end the test first.
        ASSERT_NE(found, hours.cend());
        EXPECT_EQ(found->Held(), c.held);
        // A held hour is not in a span even when one of its values has one, as with the hour whose
        // time alone went unanswered.
        EXPECT_EQ(found->InSpan(), !c.held && (c.volumeSpan || c.timeSpan));
        // The doubles can be compared exactly because the volumes in the cases, and their
        // differences, are exact in binary.
        EXPECT_EQ(found->volumeSpan, c.volumeSpan);
        EXPECT_EQ(found->timeSpan, c.timeSpan);
        // The answered hours keep their own values: no change of one hour
        // is made up for them.
        for (const HistoryHour& hour : hours) {
            // Unheld neighbours are passed over since they rightly carry spans, such as 104 and
            // 106 between the answers at 103 and 107.
            if (hour.point != c.point && hour.Held()) {
                EXPECT_FALSE(hour.volumeSpan || hour.timeSpan) << hour.point;
            }
        }
    }
}

// Both ends of the range count. Forward holds 100 and 103, so 99 to 104 leaves 99, 101, 102 and
// 104; the reverse answer at 101 does not fill the forward gap.
TEST(HoursViewTest, MissingHoursAreTheGapsOfOneDirection)
{
    const QList<HistoryHour> hours =
        HoursView({Answer(100, 1, 10, 1.0, 1), Answer(103, 1, 10, 1.0, 1), Answer(101, 1, 10, 1.0, 1, true)});
    // The parentheses around the list keep its commas from splitting the macro's arguments.
    EXPECT_EQ(MissingHours(hours, false, 99, 104), (QList<HourPoint>{99, 101, 102, 104}));
    EXPECT_EQ(MissingHours(hours, true, 100, 102), (QList<HourPoint>{100, 102}));
    EXPECT_TRUE(MissingHours(hours, false, 100, 100).isEmpty());
    // An hour asked and not answered is a gap as well.
    const QList<HistoryHour> asked = HoursView(ReadOf(1, 10, {{100, 1.0, 1}, {101, std::nullopt, std::nullopt}, {102, 2.0, 2}}));
    EXPECT_EQ(MissingHours(asked, false, 100, 102), (QList<HourPoint>{101}));
}

} // namespace
