#include "line_on_sim.h"
#include "protocol/request_frames.h"
#include "qlm_error.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

class MeterLineTest : public testing::Test {
protected:
    void SetUp() override
    {
        port_.SetPort(on_.portPath);
        port_.Open();
    }

    LineReply Ask(const MeterRequest& request, int meter = 1, int waitTicks = 10)
    {
        return line_.Exchange(request.bytes, meter, request.need, waitTicks);
    }

    LineOnSim on_;
    MeterSim& sim_ = on_.sim;
    TBComPort& port_ = on_.port;
    QTimer& clock_ = on_.clock;
    MeterLine& line_ = on_.line;
};

TEST_F(MeterLineTest, AnAnsweredRequestGivesTheWholeReplyAfterOneTry)
{
    const LineReply reply = Ask(SerialNumberRequest(AddressByteOf(1)));
    EXPECT_TRUE(reply.answered);
    EXPECT_EQ(reply.tries, 1);
    EXPECT_EQ(FindReplyField(reply.bytes, 1, FieldNeed::Number)->text, sim_.NormalField("\xFA" "N").mid(0, 8));
    EXPECT_EQ(sim_.Requests().size(), 1);
    EXPECT_EQ(line_.TriesAgain(), 0);
    // Only a wait runs the clock.
    EXPECT_FALSE(clock_.isActive());
}

TEST_F(MeterLineTest, AnUnansweredRequestIsWrittenThreeTimesThenTheSilentMeterGetsOne)
{
    sim_.SetSilent(true);
    const MeterRequest request = SerialNumberRequest(AddressByteOf(1));
    const LineReply first = Ask(request);
    EXPECT_FALSE(first.answered);
    EXPECT_EQ(first.tries, ExchangeTries::Tries);
    EXPECT_EQ(sim_.Requests().size(), ExchangeTries::Tries);
    EXPECT_EQ(line_.TriesAgain(), ExchangeTries::Tries - 1);

    const LineReply second = Ask(request);
    EXPECT_FALSE(second.answered);
    EXPECT_EQ(second.tries, 1);

    // The meter answers again: it is asked as ever.
    sim_.SetSilent(false);
    EXPECT_TRUE(Ask(request).answered);
}

TEST_F(MeterLineTest, AReplyOfAnotherMeterOrWithoutTheNumberAskedForIsNoAnswer)
{
    // A value that is no number answers a request that needs none, not one that does.
    sim_.OverrideField('N', " 12a45.0");
    const MeterRequest request = SerialNumberRequest(AddressByteOf(1));
    EXPECT_FALSE(Ask(request).answered);
    EXPECT_TRUE(line_.Exchange(request.bytes, 1, FieldNeed::Any, 10).answered);
    // The address box names meter 2: meter 1's reply is not its answer.
    sim_.ClearOverrides();
    EXPECT_FALSE(Ask(request, 2).answered);
    // An address that is no number can never be answered.
    EXPECT_FALSE(line_.Exchange(request.bytes, std::nullopt, request.need, 10).answered);
}

TEST_F(MeterLineTest, ALineThatVanishesEndsTheExchangeAtOnceWithTheReadError)
{
    bool lost = false;
    QObject::connect(&port_, &TBComPort::LineLost, [&] { lost = true; });
    sim_.SetSilent(true);
    const MeterRequest request = SerialNumberRequest(AddressByteOf(1));
    sim_.OnRequest(request.bytes, [this] { sim_.ClosePeer(); });
    try {
        Ask(request, 1, 1'000'000);
        FAIL() << "the lost line went unnoticed";
    } catch (const QlmError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Ошибка чтения из порта"));
    }
    EXPECT_EQ(sim_.Requests().size(), 1); // no further try on a line that is gone
    EXPECT_TRUE(lost);
    EXPECT_FALSE(port_.Connected());
}

TEST_F(MeterLineTest, WaitsCountTheirOwnTicksAndClosingEndsThemAtOnce)
{
    line_.WaitForTicks(4);
    EXPECT_EQ(line_.TickCount(), 4);
    const qint64 before = line_.Ticks();
    line_.WaitForTicks(3);
    EXPECT_EQ(line_.TickCount(), 3);
    EXPECT_EQ(line_.Ticks(), before + 3);

    // A nested wait restarts the count; the clock runs until the outer one ends.
    bool nestedRan = false;
    QTimer::singleShot(0, [&] {
        line_.WaitForTicks(2);
        nestedRan = clock_.isActive();
    });
    line_.WaitForTicks(5);
    EXPECT_TRUE(nestedRan);
    EXPECT_FALSE(clock_.isActive());

    // Closing: a wait, even a long one, ends at once; a hang-up's pause still waits.
    QTimer::singleShot(0, [&] { line_.SetClosing(true); });
    line_.WaitForTicks(1'000'000);
    EXPECT_LT(line_.TickCount(), 1'000'000);
    line_.SetClosing(true, true);
    line_.WaitForTicks(3);
    EXPECT_EQ(line_.TickCount(), 3);
}

TEST_F(MeterLineTest, ALineThatNeverFallsQuietIsNoise)
{
    // An unanswered request owes an emptying before the next; a line that
    // keeps bringing bytes through it can tell no reply.
    sim_.SetSilent(true);
    const MeterRequest request = SerialNumberRequest(AddressByteOf(1));
    Ask(request);
    QTimer chatter;
    chatter.setInterval(3);
    QObject::connect(&chatter, &QTimer::timeout, [this] { sim_.SendUnasked("\x55"); });
    chatter.start();
    try {
        Ask(request);
        FAIL() << "the noise went unnoticed";
    } catch (const QlmError& error) {
        EXPECT_EQ(error.fullText(), LineNoiseMessage());
    }
}

} // namespace
