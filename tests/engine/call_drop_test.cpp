// A modem call that ends under a read: the modem's NO CARRIER (after an
// answer, or among a reply's bytes) and the carrier's loss where the port
// reports it end the call at once; the read keeps its records and ends
// "связь прервана", the line still open.

#include "bcomport.h"
#include "meter_engine.h"
#include "meter_link.h"
#include "meter_sim.h"
#include "protocol/modem_call.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>

namespace {

// The serial port to the simulated modem with a carrier line of the test's
// own: a pseudo-terminal has no DCD, so the test says what the port reports.
// Every byte goes through the real port.
class CarrierPort : public ByteLine {
public:
    CarrierPort()
    {
        connect(&port_, &ByteLine::RxChar, this, &ByteLine::RxChar);
        connect(&port_, &ByteLine::LineLost, this, &ByteLine::LineLost);
    }

    void SetCarrier(bool up) { carrier_ = up; }

    QString Name() const override { return port_.Name(); }
    bool OpenLine(const LineAddress& line) override { return port_.OpenLine(line); }
    bool Close() override { return port_.Close(); }
    bool Connected() const override { return port_.Connected(); }
    int Write(const void* buffer, int count) override { return port_.Write(buffer, count); }
    int Read(void* buffer, int count) override { return port_.Read(buffer, count); }
    QByteArray Peek() override { return port_.Peek(); }
    QByteArray TakeStale() override { return port_.TakeStale(); }
    int Session() const override { return port_.Session(); }
    std::optional<bool> CarrierDetect() const override { return carrier_; }

private:
    TBComPort port_;
    bool carrier_ = false;
};

int MeterRequests(const MeterSim& sim)
{
    const QList<QByteArray> requests = sim.Requests();
    return int(std::count_if(requests.cbegin(), requests.cend(),
                             [](const QByteArray& request) { return !request.startsWith("AT") && request != "+++"; }));
}

int Answered(const ArchiveRead& read)
{
    return int(std::count_if(read.records.cbegin(), read.records.cend(), [](const ReadRecord& r) { return r.Answered(); }));
}

ArchiveReadRequest Month()
{
    ArchiveReadRequest request;
    request.dayMode = false;
    request.start = QDate(2014, 10, 14);
    request.startedAt = QDateTime(QDate(2015, 3, 10), QTime(12, 0));
    return request;
}

class CallDropTest : public testing::Test {
protected:
    void SetUp() override
    {
        sim_.SetModem(true);
        sim_.SetDialDelay(0);
    }
    // Without a redial unless given: the read ends with the call.
    MeterReach Reach(int redials = 0) const
    {
        return {ParseLineAddress(sim_.PortPath()), LinkChoiceOf(QStringLiteral("101")), 1, -1, redials};
    }

    MeterSim sim_{1};
};

// The identification asks three things, each record three: the call drops
// after the 40th meter request, once the 13th record (12) is positioned.
TEST_F(CallDropTest, NoCarrierEndsTheReadAtOnceWithItsRecordsKept)
{
    sim_.SetDropAfter(40);
    MeterEngine engine;
    const ArchiveReadResult result = engine.ReadArchive(Reach(), Month());

    EXPECT_EQ(result.failure, ReadFailure::CallLost);
    EXPECT_EQ(result.FailureText(), QStringLiteral("связь прервана"));
    EXPECT_FALSE(result.LineFailed());
    EXPECT_EQ(result.identity.serialText, QStringLiteral("12345"));
    // Nothing more went into the dead call.
    EXPECT_EQ(MeterRequests(sim_), 40);
    ASSERT_EQ(result.read.records.size(), 13);
    EXPECT_EQ(Answered(result.read), 12);
    EXPECT_TRUE(result.read.records[12].positioned);
    EXPECT_EQ(result.read.facts.end, ReadEnd::Failed);
    EXPECT_EQ(result.read.facts.failure, QStringLiteral("связь прервана"));
    EXPECT_FALSE(result.read.facts.lineLost);
    EXPECT_EQ(result.read.facts.brokenOffTotals.size(), 6);

    // The link knows the call is over, not the meter silent; the line stays open.
    EXPECT_EQ(engine.Link().Reach(), LinkReach::CallLost);
    EXPECT_EQ(LinkReachText(engine.Link().Reach()), QStringLiteral("связь прервана"));
    EXPECT_FALSE(engine.Link().CallUp());
    EXPECT_TRUE(engine.Port().Connected());
    EXPECT_EQ(engine.Link().State(), LinkState::Ready);

    // The next read dials anew rather than writing into the old call.
    sim_.SetDropAfter(0);
    const ArchiveReadResult next = engine.ReadArchive(Reach(), Month());
    EXPECT_EQ(next.failure, ReadFailure::None) << next.FailureText().toStdString();
    EXPECT_EQ(sim_.Requests().count(QByteArray("ATDT101\r")), 2);
}

// The call cut in the middle of a reply: its bytes stop and the modem's
// words follow. That request is not written again.
TEST_F(CallDropTest, NoCarrierAmongAReplysBytesEndsTheCallWithoutAnotherTry)
{
    sim_.OverrideField('Q', QByteArray("0012\r\nNO CARRIER\r\n"));
    MeterEngine engine;
    const ArchiveReadResult result = engine.ReadArchive(Reach(), Month());

    EXPECT_EQ(result.failure, ReadFailure::CallLost);
    const QList<QByteArray> requests = sim_.Requests();
    EXPECT_EQ(std::count_if(requests.cbegin(), requests.cend(),
                            [](const QByteArray& r) { return r.size() > 2 && r[2] == 'Q'; }),
              1);
    ASSERT_EQ(result.read.records.size(), 1);
    EXPECT_TRUE(result.read.records[0].positioned);
    EXPECT_FALSE(result.read.records[0].volumeAnswered);
    EXPECT_EQ(engine.Link().Reach(), LinkReach::CallLost);
}

// The carrier counts where the port reports it high at CONNECT, and only
// through a dialled modem: an RS-485 adapter reports it low all the time.
TEST_F(CallDropTest, TheCarriersLossEndsOnlyACallWhoseCarrierWasUp)
{
    struct Case {
        const char* name;
        const char* link;
        bool carrierAtStart;
        ReadFailure expected;
    };
    const Case cases[] = {
        {"a modem whose carrier was up", "101", true, ReadFailure::CallLost},
        {"a modem whose port reports it low", "101", false, ReadFailure::None},
        {"a direct line", "нет модема", true, ReadFailure::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeterSim sim(1);
        sim.SetModem(QByteArray(c.link) != "нет модема");
        sim.SetDialDelay(0);
        auto owned = std::make_unique<CarrierPort>();
        CarrierPort* port = owned.get();
        port->SetCarrier(c.carrierAtStart);
        MeterEngine engine(std::move(owned));
        int requestsAtLoss = -1;
        // The carrier goes as the fourth record is positioned.
        sim.OnRequest(MeterSim::ArchiveRequestOf(7008 + 3 * 24), [&] {
            port->SetCarrier(false);
            requestsAtLoss = MeterRequests(sim);
        });
        const MeterReach reach{ParseLineAddress(sim.PortPath()), LinkChoiceOf(QString::fromUtf8(c.link)), 1, -1, 0};
        const ArchiveReadResult result = engine.ReadArchive(reach, Month());
        EXPECT_EQ(result.failure, c.expected) << result.FailureText().toStdString();
        if (c.expected == ReadFailure::CallLost) {
            // The request under way when it went is the last one written.
            EXPECT_EQ(MeterRequests(sim), requestsAtLoss);
            EXPECT_EQ(Answered(result.read), 3);
        } else {
            EXPECT_EQ(Answered(result.read), 32);
        }
    }
}

// Where the record that was 12th (from 0) of the month is positioned.
const int InFlight = 12;
const int InFlightIndex = 7008 + InFlight * 24;

// The call drops once, as the 13th record is positioned; the read dials
// again, identifies the meter, positions that record again and goes on:
// one read, one table, the same as a read whose call never dropped.
TEST_F(CallDropTest, ARedialGoesOnFromTheRecordInFlightAsOneRead)
{
    bool dropped = false;
    sim_.OnRequest(MeterSim::ArchiveRequestOf(InFlightIndex), [&] {
        if (!std::exchange(dropped, true))
            sim_.DropCall();
    });
    MeterEngine engine;
    QList<std::tuple<int, int, int>> redials;
    QObject::connect(&engine, &MeterEngine::Redialling,
                     [&](int attempt, int of, int record) { redials.append({attempt, of, record}); });
    const ArchiveReadResult result = engine.ReadArchive(Reach(1), Month());
    EXPECT_EQ(result.failure, ReadFailure::None) << result.FailureText().toStdString();
    EXPECT_EQ(redials, (QList<std::tuple<int, int, int>>{{1, 1, InFlight}}));
    ASSERT_EQ(result.read.records.size(), 32);
    EXPECT_EQ(Answered(result.read), 32);
    EXPECT_EQ(result.read.facts.end, ReadEnd::Whole);
    EXPECT_TRUE(result.read.totalsWritten);
    EXPECT_TRUE(engine.Link().CallUp());

    // After the second dial: the identification, then the record in flight.
    const QList<QByteArray> requests = sim_.Requests();
    const qsizetype secondDial = requests.lastIndexOf(QByteArray("ATDT101\r"));
    ASSERT_GT(secondDial, requests.indexOf(QByteArray("ATDT101\r")));
    EXPECT_EQ(requests.mid(secondDial + 1, 3),
              (QList<QByteArray>{QByteArray("\x80\xFA" "N"), QByteArray("\x80\xFA" "7"), QByteArray("\x80\xF5" "0000")}));
    EXPECT_TRUE(MeterSim::ArchiveRequestOf(InFlightIndex)(requests.value(secondDial + 4)));

    // The table is that of a read without a drop.
    engine.HangUp();
    MeterEngine whole;
    const ArchiveReadResult again = whole.ReadArchive(Reach(0), Month());
    ASSERT_EQ(again.failure, ReadFailure::None);
    for (int row = 0; row <= 34; ++row)
        for (int column = 0; column < 6; ++column)
            EXPECT_EQ(result.read.table.Cell(column, row), again.read.table.Cell(column, row)) << row << "," << column;
}

// What ends a read whose call dropped: no redial left, a dial that fails,
// another meter behind the number. The records read before stay.
TEST_F(CallDropTest, AReadWhoseCallCannotBeMadeAgainKeepsItsRecords)
{
    struct Case {
        const char* name;
        int redials;
        std::function<void(MeterSim&)> atDrop;
        ReadFailure expected;
        const char* text;
        int dials;
    };
    const Case cases[] = {
        {"no redial", 0, [](MeterSim&) {}, ReadFailure::CallLost, "связь прервана", 1},
        {"the dial fails", 2, [](MeterSim& sim) { sim.SetDialAnswer("NO CARRIER"); }, ReadFailure::CallLost,
         "связь прервана", 3},
        {"another meter answers", 1, [](MeterSim& sim) { sim.Values().serialNumber = 54321; },
         ReadFailure::OtherMeter, "другой счётчик", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeterSim sim(1);
        sim.SetModem(true);
        sim.SetDialDelay(0);
        bool dropped = false;
        sim.OnRequest(MeterSim::ArchiveRequestOf(InFlightIndex), [&] {
            if (!std::exchange(dropped, true)) {
                c.atDrop(sim);
                sim.DropCall();
            }
        });
        MeterEngine engine;
        const MeterReach reach{ParseLineAddress(sim.PortPath()), LinkChoiceOf(QStringLiteral("101")), 1, -1, c.redials};
        const ArchiveReadResult result = engine.ReadArchive(reach, Month());
        EXPECT_EQ(result.failure, c.expected);
        EXPECT_EQ(result.FailureText(), QString::fromUtf8(c.text));
        EXPECT_EQ(sim.Requests().count(QByteArray("ATDT101\r")), c.dials);
        EXPECT_EQ(Answered(result.read), InFlight);
        EXPECT_EQ(result.read.records.size(), InFlight + 1);
        EXPECT_EQ(result.read.facts.end, ReadEnd::Failed);
        EXPECT_EQ(result.identity.serialText, QStringLiteral("12345"));
    }
}

} // namespace
