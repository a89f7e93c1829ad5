// The exchange against a meter on a paced line: it ends once the answer is
// in, keeps the line quiet after it, and never takes a late answer or stale
// bytes for the answer to a later request.

#include "link_trace.h"
#include "sim_fixture.h"
#include "tick_paced_replies.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QByteArray kSerialNumber("\x80\xfa\x4e");
const QByteArray kDiameter("\x80\xfa\x37");
const QByteArray kForward("\x80\xfa\x31");

class PacedExchangeTest : public SimFixture {
protected:
    // The simulator as the program starts it: 9600 baud, 5 ms to answer.
    void StartPaced()
    {
        StartOnSim();
        sim_->SetBaud(9600);
        sim_->SetReplyDelay(5);
    }
};

} // namespace

TEST_F(PacedExchangeTest, AnAnswerComesWholeWithItsLineEndAndTheLineStaysQuietAfterIt)
{
    StartPaced();
    int ticks = 0;
    QObject::connect(&clock_, &QTimer::timeout, [&] { ++ticks; });
    Send(kSerialNumber, 18);
    EXPECT_EQ(Reply(), QByteArray("\x01" " 12345.0" "\r\n"));
    Send(kDiameter, 18);
    EXPECT_EQ(Field(), QStringLiteral("    50.0"));
    Send(kForward, 18);
    EXPECT_EQ(Field(), QStringLiteral("4321.500"));
    // Three answers of 11 bytes at 9600 baud, each with its quiet time: less
    // than three whole 10-tick waits.
    EXPECT_LT(ticks, 30);

    // Between the last byte of an answer and the next request: at least 2 ticks.
    const qint64 quiet = 2 * clock_.interval() * 1000;
    qint64 answerEnd = -1;
    int gaps = 0;
    for (const MeterSim::LineEvent& event : sim_->Timeline()) {
        if (!event.fromProgram) {
            answerEnd = event.at;
        } else if (answerEnd >= 0) {
            EXPECT_GE(event.at - answerEnd, quiet) << event.bytes.toHex(' ').toStdString();
            ++gaps;
        }
    }
    EXPECT_EQ(gaps, 2);
}

TEST_F(PacedExchangeTest, AnAnswerPastItsDeadlineAnswersItsOwnRequestAndNeverTheNextOnes)
{
    StartPaced();
    // The line's first request waits as long as any may: it learns the line
    // answers at once, and the later ones wait the link's own 10 ticks.
    Send(kForward, 18);
    EXPECT_EQ(Field(), QStringLiteral("4321.500"));
    LinkTrace trace;
    // Each answer to the serial number comes 15 ticks after its request, on
    // the window's own clock: past the deadline of 10, within the next
    // try's; the second try's answer comes while the line is emptied.
    const TickPacedReplies late(clock_, *sim_, 15, MeterSim::ValueRequestOf('N'));
    Send(kSerialNumber, 18);
    EXPECT_EQ(Field(), QStringLiteral(" 12345.0")); // the first try's answer, in the second try's wait
    Send(kDiameter, 18);
    EXPECT_EQ(Field(), QStringLiteral("    50.0")); // the diameter, not the second serial number
    EXPECT_EQ(sim_->Requests(), (QList<QByteArray>{kForward, kSerialNumber, kSerialNumber, kDiameter}));
    EXPECT_EQ(trace.Bytes(QStringLiteral("stale")), QStringLiteral("01 20 31 32 33 34 35 2e 30 0d 0a"));
    EXPECT_TRUE(port_.Connected());
}

TEST_F(PacedExchangeTest, BytesThatArriveBetweenExchangesAreStale)
{
    StartPaced();
    LinkTrace trace;
    Send(kSerialNumber, 18);
    // An answer to no request of this program arrives while nothing waits.
    sim_->SendUnasked(QByteArray("\x01" "   777.0" "\r\n"));
    line_.WaitForTicks(5);
    Send(kDiameter, 18);
    EXPECT_EQ(Field(), QStringLiteral("    50.0"));
    EXPECT_EQ(trace.Bytes(QStringLiteral("stale")), QStringLiteral("01 20 20 20 37 37 37 2e 30 0d 0a"));
}
