// The range read against the simulated meter over a pseudo-terminal: hours
// asked one after another from a start hour with the hour before as the
// base, the same answers a day or a month read gets for those hours, only
// those hours on the line, and the ways a range read ends.

#include "archive/hour_index.h"
#include "ended_read_of.h"
#include "expected_read.h"
#include "meter_engine.h"
#include "meter_link.h"
#include "own_port.h"
#include "range_read.h"

#include <gtest/gtest.h>

#include <map>

namespace {

const QDateTime Present(QDate(2015, 3, 10), QTime(12, 0));

class RangeReadTest : public testing::Test {
protected:
    MeterReach Reach() const { return {ParseLineAddress(portPath_), LinkChoiceOf(QStringLiteral("нет модема")), 1, -1}; }

    static RangeReadRequest Range(QDate date, int hour, int hours, const QDateTime& present = Present)
    {
        RangeReadRequest request;
        request.range = {date, hour, hours};
        request.startedAt = present;
        return request;
    }

    // The fields a day or a month read got, by the hour they were asked at.
    std::map<HourPoint, ReadRecord> AnswersOf(bool dayMode, QDate start, int hour = 0)
    {
        ArchiveReadRequest request;
        request.dayMode = dayMode;
        request.start = start;
        request.hour = hour;
        request.startedAt = Present;
        const ArchiveReadResult result = engine_.ReadArchive(Reach(), request);
        EXPECT_EQ(result.failure, ReadFailure::None);
        std::map<HourPoint, ReadRecord> answers;
        for (const ReadRecord& record : result.read.records)
            answers[HourPointOf(record.date, record.hour)] = record;
        return answers;
    }

    MeterSim sim_{1};
    OwnPort ownPort_;
    const QString portPath_ = ownPort_.To(sim_.PortPath());
    MeterEngine engine_;
};

// The indexes of `count` hours from (date, hour) on the clock.
std::vector<ExpectedRecord> SlotsFrom(QDate date, int hour, int count)
{
    std::vector<ExpectedRecord> asked;
    for (int i = 0; i < count; ++i)
        asked.push_back({HourIndexAt(date.addDays((hour + i) / 24), (hour + i) % 24)});
    return asked;
}

} // namespace

TEST_F(RangeReadTest, HoursAcrossMidnightAndAMonthsEndAnswerAsTheDayAndMonthReadsOfThem)
{
    struct Case {
        const char* what;
        RangeReadRequest request;
        QDate baseDate;
        int baseHour;
        // The day and month reads that ask the same hours.
        std::vector<std::tuple<bool, QDate, int>> reads;
    };
    const std::vector<Case> cases{
        {"midnight", Range({2014, 10, 14}, 21, 6), {2014, 10, 14}, 20, {{true, {2014, 10, 14}, 12}}},
        {"midnight at the first hour", Range({2014, 10, 15}, 0, 3), {2014, 10, 14}, 23, {{true, {2014, 10, 14}, 12}}},
        {"a month's end",
         Range({2014, 10, 31}, 22, 5),
         {2014, 10, 31},
         21,
         {{true, {2014, 10, 31}, 12}, {false, {2014, 10, 1}, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<HourPoint, ReadRecord> known;
        for (const auto& [dayMode, start, hour] : c.reads)
            known.merge(AnswersOf(dayMode, start, hour));
        sim_.ClearRequests();

        const RangeReadResult result = ReadRange(engine_, Reach(), c.request);
        ASSERT_TRUE(result.refusal.isEmpty()) << result.refusal.toStdString();
        EXPECT_EQ(result.read.failure, ReadFailure::None) << result.read.FailureText().toStdString();
        EXPECT_EQ(result.serial, QStringLiteral("12345"));
        EXPECT_FALSE(result.otherMeter);
        EXPECT_EQ(result.read.read.facts.end, ReadEnd::Whole);
        EXPECT_EQ(result.read.read.facts.planned, c.request.range.hours + 1);
        EXPECT_EQ(result.read.read.rangeHours, c.request.range.hours);
        EXPECT_EQ(result.HoursAnswered(), c.request.range.hours);
        // The base and the range's hours, each slot once, nothing else.
        const std::vector<ExpectedRecord> asked = SlotsFrom(c.baseDate, c.baseHour, c.request.range.hours + 1);
        EXPECT_EQ(sim_.Requests(), IdentificationRequests() + RecordRequests(asked));

        ASSERT_EQ(result.hours.size(), qsizetype(asked.size()));
        for (int k = 0; k < int(result.hours.size()); ++k) {
            const RangeHour& hour = result.hours[k];
            SCOPED_TRACE(k);
            EXPECT_EQ(hour.base, k == 0);
            EXPECT_EQ(hour.hourIndex, asked[std::size_t(k)].index);
            EXPECT_EQ(hour.Point(), HourPointOf(c.baseDate, c.baseHour) + k);
            EXPECT_GE(hour.hour, 0);
            EXPECT_LE(hour.hour, 23);
            ASSERT_TRUE(hour.Answered());
            const auto same = known.find(hour.Point());
            ASSERT_NE(same, known.end()) << "no day or month read asked this hour";
            EXPECT_EQ(hour.volumeField, same->second.volumeField);
            EXPECT_EQ(hour.timeField, same->second.timeField);
            ASSERT_TRUE(hour.volume);
            EXPECT_DOUBLE_EQ(*hour.volume, double(sim_.Model().VolumeMilli(hour.hourIndex, true)) / 1000.0);
            EXPECT_EQ(hour.operatingMinutes, sim_.Model().OperatingMinutes(hour.hourIndex, true));
        }
        // The history keeps it as a range read of those hours, each once.
        const std::optional<KeptRead> kept = KeptReadOf(EndedReadOf(result.read, Reach()));
        ASSERT_TRUE(kept);
        EXPECT_TRUE(kept->range);
        EXPECT_TRUE(kept->dayMode);
        EXPECT_EQ(kept->recordsAsked, c.request.range.hours + 1);
        ASSERT_EQ(kept->records.size(), result.hours.size());
        for (int k = 0; k < int(kept->records.size()); ++k)
            EXPECT_EQ(kept->records[k].Point(), result.hours[k].Point()) << k;
        // Its rows are a day read's: every hour measured from the one before.
        for (int k = 1; k < int(result.read.read.records.size()); ++k)
            EXPECT_EQ(result.read.read.records[k].volume->span, 1) << k;
    }
}

TEST_F(RangeReadTest, TheReverseFlowAndVerifyAskAsTheDayReadAsks)
{
    RangeReadRequest request = Range({2014, 10, 14}, 5, 2);
    request.forward = false;
    request.verify = true;
    const RangeReadResult result = ReadRange(engine_, Reach(), request);
    ASSERT_EQ(result.read.failure, ReadFailure::None);
    QList<QByteArray> expected = IdentificationRequests();
    for (const int index : {7012, 7013, 7014}) {
        expected.append(QByteArray("\x80\xF5") + QByteArray::number(index));
        // Asked, then asked again: two equal answers stand.
        expected += {QByteArray("\x80\xFA" "q"), QByteArray("\x80\xFA" "t"), QByteArray("\x80\xFA" "q"),
                     QByteArray("\x80\xFA" "t")};
    }
    EXPECT_EQ(sim_.Requests(), expected);
    ASSERT_EQ(result.hours.size(), 3);
    EXPECT_EQ(result.hours[2].operatingMinutes, sim_.Model().OperatingMinutes(7014, false));
}

// A range that runs past the present ends at the last hour over, as a day
// read does; one that starts beyond it, or whose base the archive no longer
// holds, is refused before the line is touched.
TEST_F(RangeReadTest, ThePresentEndsTheRangeAndHoursOutsideTheArchiveAreRefused)
{
    const QDateTime present(QDate(2014, 10, 15), QTime(2, 30)); // hours up to 01:00 are over
    const RangeReadResult cut = ReadRange(engine_, Reach(), Range({2014, 10, 14}, 22, 10, present));
    EXPECT_EQ(cut.read.read.facts.end, ReadEnd::AtPresent);
    EXPECT_EQ(sim_.Requests(), IdentificationRequests() + RecordRequests(SlotsFrom({2014, 10, 14}, 21, 5)));
    ASSERT_EQ(cut.hours.size(), 5);
    EXPECT_EQ(cut.hours.last().Point(), HourPointOf({2014, 10, 15}, 1));

    sim_.ClearRequests();
    struct Refused {
        const char* what;
        RangeReadRequest request;
    };
    for (const Refused& r : {Refused{"not begun", Range({2014, 10, 15}, 2, 3, present)},
                             Refused{"base a year old", Range({2013, 10, 15}, 0, 3, present)},
                             Refused{"no hours", Range({2014, 10, 14}, 3, 0, present)}}) {
        SCOPED_TRACE(r.what);
        const RangeReadResult result = ReadRange(engine_, Reach(), r.request);
        EXPECT_FALSE(result.refusal.isEmpty());
        EXPECT_TRUE(result.hours.isEmpty());
    }
    EXPECT_TRUE(sim_.Requests().isEmpty());
    // The first hour of the archive's year is read from its base at 00:00.
    EXPECT_TRUE(ReadRange(engine_, Reach(), Range({2013, 10, 16}, 1, 1, present)).refusal.isEmpty());
}

TEST_F(RangeReadTest, ALostLineKeepsTheHoursAnsweredBeforeIt)
{
    const std::vector<ExpectedRecord> asked = SlotsFrom({2014, 10, 14}, 22, 6);
    sim_.OnRequest(MeterSim::ArchiveRequestOf(asked[3].index), [this] { sim_.ClosePeer(); });
    const RangeReadResult result = ReadRange(engine_, Reach(), Range({2014, 10, 14}, 23, 5));
    EXPECT_EQ(result.read.failure, ReadFailure::LineLost);
    EXPECT_EQ(result.read.read.facts.end, ReadEnd::Failed);
    EXPECT_EQ(result.serial, QStringLiteral("12345"));
    ASSERT_EQ(result.hours.size(), 4);
    EXPECT_TRUE(result.hours[0].Answered());
    EXPECT_TRUE(result.hours[2].Answered());
    EXPECT_FALSE(result.hours[3].positioned);
    EXPECT_FALSE(result.hours[3].volume);
    EXPECT_EQ(result.HoursAnswered(), 2);
}

TEST_F(RangeReadTest, AnotherMeterAtTheAddressIsAskedNoHour)
{
    RangeReadRequest request = Range({2014, 10, 14}, 5, 4);
    request.serial = QStringLiteral("54321");
    const RangeReadResult other = ReadRange(engine_, Reach(), request);
    EXPECT_TRUE(other.otherMeter);
    EXPECT_EQ(other.serial, QStringLiteral("12345"));
    EXPECT_TRUE(other.hours.isEmpty());
    EXPECT_EQ(sim_.Requests(), IdentificationRequests());

    sim_.ClearRequests();
    request.serial = QStringLiteral(" 12345 ");
    const RangeReadResult same = ReadRange(engine_, Reach(), request);
    EXPECT_FALSE(same.otherMeter);
    EXPECT_EQ(same.HoursAnswered(), 4);
}

TEST_F(RangeReadTest, AnUnansweredHourIsHeldAsAskedWithoutValues)
{
    sim_.SetMissingRecords({7013});
    const RangeReadResult result = ReadRange(engine_, Reach(), Range({2014, 10, 14}, 4, 3));
    ASSERT_EQ(result.hours.size(), 4);
    EXPECT_FALSE(result.hours[2].positioned);
    EXPECT_FALSE(result.hours[2].volumeAnswered);
    EXPECT_FALSE(result.hours[2].volumeField);
    EXPECT_TRUE(result.hours[3].Answered());
    EXPECT_EQ(result.HoursAnswered(), 2);
    // Hour 6 is measured across the hour the meter left out.
    EXPECT_EQ(result.read.read.records[3].volume->span, 2);
}
