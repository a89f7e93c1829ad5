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
    MeterReach Reach(const QString& link = QStringLiteral("101")) const
    {
        return {ParseLineAddress(sim_.PortPath()), LinkChoiceOf(link), 1, -1};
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
        const MeterReach reach{ParseLineAddress(sim.PortPath()), LinkChoiceOf(QString::fromUtf8(c.link)), 1, -1};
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

} // namespace
