/*
 * Drives the link through dialling, identifying, hanging up and losing its line, against a
 * simulated modem. Open comes first, then Dial or BeginIdentify; the test itself asks the meter
 * for its serial number through the line and passes the outcome to EndIdentify. The link thus
 * learns from its caller whether the meter answered, and keeps that reach apart from its state. A
 * line lost during an exchange closes the link with no call from the test.
 */
#include "line_on_sim.h"
#include "meter_link.h"
#include "protocol/request_frames.h"
#include "qlm_error.h"

#include <gtest/gtest.h>

namespace {

// The link alone, with no window, to a simulated modem with the meter behind it.
class MeterLinkTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Connected before any Open, so the list holds the states from the first Opening on.
        QObject::connect(&link_, &MeterLink::StateChanged, [this](LinkState state) { states_.append(state); });
        sim_.SetModem(true);
        sim_.SetDialDelay(0);
    }

    bool MeterAnswers(int waitTicks = 150)
    {
        const MeterRequest request = SerialNumberRequest(AddressByteOf(1));
        return line_.Exchange(request.bytes, 1, request.need, waitTicks).answered;
    }

    LineOnSim on_;
    MeterSim& sim_ = on_.sim;
    TBComPort& port_ = on_.port;
    MeterLine& line_ = on_.line;
    MeterLink link_{line_};
    QList<LinkState> states_;
};

TEST_F(MeterLinkTest, ADialThatConnectsReachesTheMeterAndAHangUpEndsTheCall)
{
    link_.Open(ParseLineAddress(on_.portPath));
    EXPECT_EQ(link_.State(), LinkState::Opening);
    // The time passed in becomes the start of the call: CallSince gives back this 2014 date and
    // not the clock's.
    const DialResult dial = link_.Dial(QStringLiteral("101"), 2000, QDateTime(QDate(2014, 10, 14), QTime(9, 0)));
    EXPECT_EQ(dial.answer, DialAnswer::Connect);
    EXPECT_FALSE(dial.cancelled);
    EXPECT_TRUE(dial.said.contains("CONNECT"));
    EXPECT_TRUE(sim_.ModemConnected());
    EXPECT_TRUE(sim_.Requests().contains(QByteArray("ATDT101\r")));

    const QDateTime since(QDate(2014, 10, 14), QTime(9, 0));
    EXPECT_TRUE(link_.CallUp());
    EXPECT_EQ(link_.CallSince(), since);
    // Until the meter has answered through it, the call carries no read.
    EXPECT_FALSE(link_.CallCarries(on_.portPath, QStringLiteral("101")));

    link_.BeginIdentify();
    const bool answered = MeterAnswers();
    link_.MeterAnswered(answered);
    link_.EndIdentify(answered);
    EXPECT_TRUE(answered);
    EXPECT_EQ(link_.Reach(), LinkReach::MeterAnswered);
    EXPECT_TRUE(link_.CallCarries(on_.portPath, QStringLiteral("101")));
    // The same port with another number: a call to 101 must not carry reads meant for 102.
    EXPECT_FALSE(link_.CallCarries(on_.portPath, QStringLiteral("102")));

    EXPECT_TRUE(link_.HangUp(200));
    EXPECT_FALSE(link_.CallUp());
    EXPECT_FALSE(port_.Connected());
    EXPECT_FALSE(sim_.ModemConnected());
    EXPECT_EQ(link_.Reach(), LinkReach::Unknown);
    // Ready stands here twice, once when the dial ends and once when the identification does; a
    // state missed or reported twice would fail the comparison.
    EXPECT_EQ(states_, (QList<LinkState>{LinkState::Opening, LinkState::Dialling, LinkState::Ready,
                                         LinkState::Identifying, LinkState::Ready, LinkState::HangingUp,
                                         LinkState::Closed}));
}

TEST_F(MeterLinkTest, AFailedDialLeavesTheLineOpenWithTheModemNotConnected)
{
    sim_.SetDialAnswer("NO CARRIER");
    link_.Open(ParseLineAddress(on_.portPath));
    const DialResult dial = link_.Dial(QStringLiteral("101"), 2000);
    EXPECT_EQ(dial.answer, DialAnswer::Failure);
    EXPECT_EQ(link_.State(), LinkState::Ready);
    // Ready goes with a port that is open, even after a failed dial, so a caller has to look at
    // Reach to learn that no connection was made.
    EXPECT_EQ(link_.Reach(), LinkReach::ModemNotConnected);
    EXPECT_TRUE(port_.Connected());
    EXPECT_FALSE(link_.CallUp());
}

TEST_F(MeterLinkTest, ACancelledDialEndsAtOnceAndASilentMeterIsKnownAsSilent)
{
    sim_.SetDialDelay(-1); // the modem never answers
    link_.Open(ParseLineAddress(on_.portPath));
    // Queued before Dial and run by the events handled while Dial waits. The modem never answers,
    // so without this the dial would go on to its limit of 1'000'000.
    QTimer::singleShot(0, [this] { link_.CancelDial(); });
    const DialResult dial = link_.Dial(QStringLiteral("101"), 1'000'000);
    EXPECT_TRUE(dial.cancelled);
    EXPECT_EQ(link_.State(), LinkState::Ready);
    EXPECT_TRUE(link_.HangUp(1));

    sim_.SetModem(false);
    sim_.SetSilent(true);
    link_.Open(ParseLineAddress(on_.portPath));
    link_.BeginIdentify();
    link_.EndIdentify(MeterAnswers(10));
    EXPECT_EQ(link_.Reach(), LinkReach::MeterSilent);
}

TEST_F(MeterLinkTest, ALineThatVanishesClosesTheLinkAndAPortThatWillNotOpenLeavesItClosed)
{
    sim_.SetModem(false);
    link_.Open(ParseLineAddress(on_.portPath));
    link_.BeginIdentify();
    link_.EndIdentify(MeterAnswers(10));
    sim_.ClosePeer();
    const MeterRequest request = SerialNumberRequest(AddressByteOf(1));
    // The loss comes to light in the exchange, which throws; the link is already Closed when the
    // exception arrives here, and what it knew of the meter is forgotten.
    EXPECT_THROW(line_.Exchange(request.bytes, 1, request.need, 10), QlmError);
    EXPECT_EQ(link_.State(), LinkState::Closed);
    EXPECT_EQ(link_.Reach(), LinkReach::Unknown);

    EXPECT_THROW(link_.Open(ParseLineAddress(QStringLiteral("/dev/no-such-port"))), QlmError);
    EXPECT_EQ(link_.State(), LinkState::Closed);
}

} // namespace
