// A read on a line whose replies come late gives the meter's numbers or an
// honest blank: the line learns its delay, a line slower than any wait ends
// the read saying so, an answer followed by late bytes is asked again, and
// verifying asks every value twice.

#include "archive_read.h"
#include "expected_read.h"
#include "line_on_sim.h"
#include "meter_engine.h"
#include "meter_link.h"
#include "own_port.h"
#include "protocol/line_delay.h"
#include "qlm_error.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const QDate Oct14(2014, 10, 14);

// A day from hour 0 that the present cuts after three records.
ArchiveReadRequest ThreeHours()
{
    ArchiveReadRequest request;
    request.dayMode = true;
    request.start = Oct14;
    request.startedAt = QDateTime(Oct14, QTime(3, 30));
    return request;
}

void ExpectTable(const ArchiveRead& read, const std::vector<Row>& expected)
{
    for (int r = 1; r <= 34; ++r) {
        Row row;
        for (int column = 0; column < 6; ++column)
            row.append(read.table.Cell(column, r));
        EXPECT_EQ(row, expected[std::size_t(r)]) << "row " << r;
    }
}

class LateLineTest : public testing::TestWithParam<int> {
protected:
    MeterSim sim_{1};
    OwnPort ownPort_;
    const QString portPath_ = ownPort_.To(sim_.PortPath());
    MeterEngine engine_;
};

// Each reply later than the link's own 60 ms wait: the line's first request
// waits as long as any may, learns the delay from its answer, and every
// request after it is answered at its first try.
TEST_P(LateLineTest, TheLineLearnsItsDelayAndEveryNumberIsTheMeters)
{
    const int lateMs = GetParam();
    sim_.SetLateBy(lateMs);
    const ArchiveReadResult result = engine_.ReadArchive({ParseLineAddress(portPath_), DirectLink(), 1, -1}, ThreeHours());
    EXPECT_EQ(result.failure, ReadFailure::None) << result.FailureText().toStdString();
    const std::vector<ExpectedRecord> records = Hours(7008, 3);
    EXPECT_EQ(sim_.Requests(), IdentificationRequests() + RecordRequests(records));
    ExpectTable(result.read, ExpectedTableOf(sim_.Model(), records, DayLabels(3), QStringLiteral("За 02 ч ")));
    EXPECT_EQ(result.askedAgain, 0);
    // The delay learned, for the summary's note: the meter's lateness and
    // the bytes' way, well within a wait of the link.
    EXPECT_GE(result.lineDelayMs, lateMs);
    EXPECT_LT(result.lineDelayMs, lateMs + 60);
}

INSTANTIATE_TEST_SUITE_P(Delays, LateLineTest, testing::Values(300, 700),
                         [](const testing::TestParamInfo<int>& info) { return "LateBy" + std::to_string(info.param); });

TEST(TooSlowLineTest, ALineSlowerThanTheLongestWaitEndsTheReadNamingItsDelay)
{
    MeterSim sim(1);
    OwnPort own;
    MeterEngine engine;
    sim.SetLateBy(2500);
    // A whole day, long enough for the first late reply to come.
    ArchiveReadRequest day = ThreeHours();
    day.startedAt = QDateTime(Oct14.addDays(2), QTime(0, 0));
    const ArchiveReadResult result = engine.ReadArchive({ParseLineAddress(own.To(sim.PortPath())), DirectLink(), 1, -1}, day);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("Линия отвечает медленнее, чем ответа можно ждать: ответ "
                                                         "пришёл через 25")))
        << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(QStringLiteral("--wait-ms"))) << result.message.toStdString();
    for (const ReadRecord& record : result.read.records) {
        EXPECT_FALSE(record.volumeAnswered);
        EXPECT_FALSE(record.timeAnswered);
    }
}

// The reader on the engine's line alone, so a test can count the line's own ticks.
class ReaderOnLineTest : public testing::Test {
protected:
    void SetUp() override
    {
        link_.Open(ParseLineAddress(on_.portPath));
        on_.line.WaitForTicks(10);
    }

    ArchiveRead ReadThreeHours(bool verify = false)
    {
        ArchiveReadRequest request = ThreeHours();
        request.verify = verify;
        reader_.Begin(request);
        reader_.ReadAll();
        return reader_.Read();
    }

    LineOnSim on_;
    MeterSim& sim_ = on_.sim;
    MeterLink link_{on_.line};
    ArchiveReader reader_{on_.line, link_};
};

TEST_F(ReaderOnLineTest, AnAnswerFollowedByLateBytesIsAskedAgain)
{
    // Two ticks after the volume of 01:00 is answered, while the line is
    // quiet before the next request, a stray reply comes.
    auto ticksLeft = std::make_shared<int>(-1);
    QObject::connect(&on_.clock, &QTimer::timeout, [this, ticksLeft] {
        if (*ticksLeft > 0 && --*ticksLeft == 0)
            sim_.SendUnasked(QByteArray("\x01" "  9999.0" "\r\n"));
    });
    auto atRecord = std::make_shared<bool>(false);
    sim_.OnRequest([](const QByteArray& request) { return request.size() == 6 && request[1] == '\xF5'; },
                   [atRecord] { *atRecord = false; });
    sim_.OnRequest(MeterSim::ArchiveRequestOf(7009), [atRecord] { *atRecord = true; });
    sim_.OnRequest(
        MeterSim::ValueRequestOf('Q'),
        [atRecord, ticksLeft] {
            if (*atRecord && *ticksLeft < 0)
                *ticksLeft = 2;
        },
        MeterSim::When::AfterAnswer);

    const ArchiveRead read = ReadThreeHours();
    const std::vector<ExpectedRecord> records = Hours(7008, 3);
    // 01:00 once more as soon as its record is done, before 02:00.
    EXPECT_EQ(sim_.Requests(),
              RecordRequests({records[0], records[1]}) + RecordRequests({records[1]}) + RecordRequests({records[2]}));
    ExpectTable(read, ExpectedTableOf(sim_.Model(), records, DayLabels(3), QStringLiteral("За 02 ч ")));
    EXPECT_EQ(read.facts.recheckedRecords, 1);
}

// A garbled digit that keeps the field's shape: with every value asked
// twice, the two answers differ, the third stands with the meter's own.
TEST_F(ReaderOnLineTest, VerifyingAsksEveryValueTwiceAndAThirdTimeWhenTheyDiffer)
{
    auto atRecord = std::make_shared<bool>(false);
    auto spoiled = std::make_shared<bool>(false);
    sim_.OnRequest([](const QByteArray& request) { return request.size() == 6 && request[1] == '\xF5'; },
                   [atRecord] { *atRecord = false; });
    sim_.OnRequest(MeterSim::ArchiveRequestOf(7010), [atRecord] { *atRecord = true; });
    sim_.OnRequest(MeterSim::ValueRequestOf('Q'), [this, atRecord, spoiled] {
        if (*atRecord && !*spoiled) {
            QByteArray field = sim_.Model().VolumeField(7010, true);
            field[field.indexOf('.') + 1] = field[field.indexOf('.') + 1] == '3' ? '5' : '3';
            sim_.OverrideField('Q', field);
            *spoiled = true;
        }
    });
    sim_.OnRequest(MeterSim::ValueRequestOf('Q'), [this] { sim_.ClearOverrides(); }, MeterSim::When::AfterAnswer);

    const ArchiveRead read = ReadThreeHours(true);
    const QByteArray position("\x80\xF5"), q("\x80\xFA" "Q"), t("\x80\xFA" "T");
    QList<QByteArray> requests;
    for (const int index : {7008, 7009, 7010}) {
        requests << position + QByteArray::number(index) << q << t << q << t;
        if (index == 7010)
            requests << q;
    }
    EXPECT_EQ(sim_.Requests(), requests);
    const std::vector<ExpectedRecord> records = Hours(7008, 3);
    ExpectTable(read, ExpectedTableOf(sim_.Model(), records, DayLabels(3), QStringLiteral("За 02 ч ")));
}

} // namespace
