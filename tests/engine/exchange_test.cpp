// The exchange of one request for its reply on the engine's line against the
// simulated meter: the whole reply read, the field found among the bytes of
// its own exchange only, tries, and the port's errors.

#include "protocol/request_frames.h"
#include "qlm_error.h"
#include "sim_fixture.h"

#include <gtest/gtest.h>

namespace {

class ExchangeTest : public SimFixture {};

const QByteArray kSerialNumber("\x80\xfa\x4e");
const QByteArray kDiameter("\x80\xfa\x37");

} // namespace

TEST_F(ExchangeTest, TheReplyIsReadWholeAndItsFieldFoundAfterTheAddressByte)
{
    StartOnSim();
    Send(kSerialNumber, 18);
    EXPECT_EQ(Reply(), QByteArray("\x01" " 12345.0" "\r\n"));
    EXPECT_EQ(FieldPos(), 1);
    EXPECT_EQ(Field(), QStringLiteral(" 12345.0"));
    EXPECT_EQ(sim_->Requests(), QList<QByteArray>{kSerialNumber});
}

TEST_F(ExchangeTest, NoAnswerGivesNoBytesAndNoField)
{
    StartOnSim();
    sim_->SetSilent(true);
    Send(kSerialNumber, 18);
    EXPECT_EQ(Reply(), QByteArray());
    EXPECT_EQ(Field(), std::nullopt);
}

TEST_F(ExchangeTest, AShortReplyIsNeverCompletedByWhatTheLastOneLeft)
{
    StartOnSim();
    Send(kSerialNumber, 18);
    sim_->SetShortReplies(3);
    Send(kDiameter, 18);
    EXPECT_EQ(Field(), std::nullopt);
    // Asked again, up to three tries in all.
    EXPECT_EQ(sim_->Requests(), (QList<QByteArray>{kSerialNumber, kDiameter, kDiameter, kDiameter}));
}

// The protocol table's read count (12 here) cuts nothing: the noise, the
// answer and its CR LF are read.
TEST_F(ExchangeTest, TheWholeReplyIsReadWhateverTheReadCount)
{
    StartOnSim();
    sim_->SetNoise(QByteArray("\xff\x55\xaa\xff"));
    Send(kSerialNumber, 12);
    EXPECT_EQ(Reply(), QByteArray("\xff\x55\xaa\xff\x01 12345.0\r\n"));
    EXPECT_EQ(FieldPos(), 5);
    EXPECT_EQ(Field(), QStringLiteral(" 12345.0"));
    EXPECT_EQ(sim_->Requests(), QList<QByteArray>{kSerialNumber});
}

TEST_F(ExchangeTest, AReplyThatComesWithTheNextTryAnswersItsOwnRequest)
{
    StartOnSim();
    sim_->SetLateReplies(true);
    Send(kSerialNumber, 18);
    EXPECT_EQ(Field(), QStringLiteral(" 12345.0"));
    EXPECT_EQ(sim_->Requests(), (QList<QByteArray>{kSerialNumber, kSerialNumber}));
}

// The serial number's answer came on a noisy line; the diameter's request
// stays unanswered: what the earlier exchange read is no answer to it.
TEST_F(ExchangeTest, WhatAnEarlierExchangeReadIsNoAnswerToTheNext)
{
    StartOnSim();
    sim_->SetNoise(QByteArray("\xff\xff\xff\xff"));
    Send(kSerialNumber, 18);
    ASSERT_EQ(Field(), QStringLiteral(" 12345.0"));
    sim_->SetSilent(true);
    Send(kDiameter, 18);
    EXPECT_EQ(Field(), std::nullopt);
}

TEST_F(ExchangeTest, TheAnswerOfAnotherMeterIsNoAnswer)
{
    StartOnSim(2);
    SetMeterNumber(QStringLiteral("2"));
    Send(QByteArray("\x81\xfa\x4e"), 18);
    EXPECT_EQ(Field(), QStringLiteral(" 12345.0"));
    SetMeterNumber(QStringLiteral("1"));
    EXPECT_EQ(Field(), std::nullopt); // the same bytes hold no answer from meter 1
}

TEST_F(ExchangeTest, APortThatVanishesDuringTheWaitRaisesTheReadError)
{
    StartOnSim();
    sim_->OnRequest(kSerialNumber, [this] { sim_->ClosePeer(); });
    try {
        Send(kSerialNumber, 18);
        FAIL() << "no error";
    } catch (const QlmError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Ошибка чтения из порта"));
    }
    EXPECT_FALSE(port_.Connected());
}

TEST_F(ExchangeTest, AClosedLineRaisesTheWriteError)
{
    StartOnSim();
    port_.Close();
    try {
        Send(kSerialNumber, 18);
        FAIL() << "no error";
    } catch (const QlmError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Ошибка записи в порт"));
    }
    EXPECT_TRUE(sim_->Requests().isEmpty());
}
