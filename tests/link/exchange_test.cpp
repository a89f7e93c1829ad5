/*
 * Runs exchanges between the form and a simulated meter, then checks the bytes left in the buffer,
 * the field found in them and the requests the meter received. Each test starts the form on the
 * simulator, and the meter's faults (silence, noise, short or late replies) are set after that.
 * Request and reply share one buffer, so several tests turn on what stale bytes an exchange leaves
 * behind. The last ones cover a bad address box and a lost or closed port.
 */
#include "protocol/request_frames.h"
#include "qlm_error.h"
#include "sim_fixture.h"

#include <gtest/gtest.h>

namespace {

class ExchangeTest : public SimFixture {};

// The leading 0x80 addresses meter 1; meter 2 takes 0x81.
const QByteArray kSerialNumber("\x80\xfa\x4e");
const QByteArray kDiameter("\x80\xfa\x37");

} // namespace

TEST_F(ExchangeTest, AnAnswerOverwritesTheBufferFromItsStart)
{
    TForm1& form = StartOnSim();
    Send(kSerialNumber, 18);
    // The 0x01, eight characters of field, CR LF and three zeros make 14; the explicit length
    // keeps the zeros in the comparison.
    EXPECT_EQ(Buffer(14), QByteArray("\x01" " 12345.0" "\r\n" "\0\0\0", 14));
    ASSERT_TRUE(form.ReplyField());
    EXPECT_EQ(form.S.FieldPos, 1);
    EXPECT_EQ(form.S.FieldText, QStringLiteral(" 12345.0"));
    EXPECT_EQ(sim_->Requests(), QList<QByteArray>{kSerialNumber});
}

TEST_F(ExchangeTest, NoAnswerLeavesTheRequestInTheBufferAndTheFieldEmpty)
{
    TForm1& form = StartOnSim();
    sim_->SetSilent(true);
    // A leftover value, so that the empty text below proves the failed exchange cleared it.
    form.S.FieldText = QStringLiteral("earlier");
    Send(kSerialNumber, 18);
    EXPECT_EQ(Buffer(4), QByteArray("\x80\xfa\x4e\0", 4));
    EXPECT_EQ(form.S.FieldText, QString());
    EXPECT_FALSE(form.ReplyField());
}

TEST_F(ExchangeTest, AShortReplyIsNeverCompletedByWhatTheLastOneLeft)
{
    StartOnSim();
    // A full reply goes into the buffer first, so the short ones that follow have stale bytes they
    // could be mistaken with.
    Send(kSerialNumber, 18);
    sim_->SetShortReplies(3);
    Send(kDiameter, 18);
    EXPECT_EQ(Field(), std::nullopt);
    // Asked again, up to three tries in all.
    EXPECT_EQ(sim_->Requests(), (QList<QByteArray>{kSerialNumber, kDiameter, kDiameter, kDiameter}));
}

TEST_F(ExchangeTest, TheWholeReplyIsReadWhateverTheReadCount)
{
    TForm1& form = StartOnSim();
    sim_->SetNoise(QByteArray("\xff\x55\xaa\xff"));
    Send(kSerialNumber, 12);
    // Four bytes of noise and the 11-byte reply make 15, past the read count of 12; the field then
    // starts at 4 + 1 = 5.
    EXPECT_EQ(Buffer(17), QByteArray("\xff\x55\xaa\xff\x01 12345.0\r\n\0\0", 17));
    ASSERT_TRUE(form.ReplyField());
    EXPECT_EQ(form.S.FieldPos, 5);
    EXPECT_EQ(form.S.FieldText, QStringLiteral(" 12345.0"));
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

TEST_F(ExchangeTest, WhatAnEarlierExchangeLeftInTheBufferIsNoAnswer)
{
    TForm1& form = StartOnSim();
    // The noise pushes the answer to index 4, so the next three-byte request overwrites only noise
    // and leaves that answer whole.
    sim_->SetNoise(QByteArray("\xff\xff\xff\xff"));
    Send(kSerialNumber, 18);
    sim_->SetSilent(true);
    Send(kDiameter, 18);
    // The serial number's whole answer still stands in the buffer past the request.
    EXPECT_EQ(Buffer(15), QByteArray("\x80\xfa\x37\xff\x01 12345.0\r\n"));
    EXPECT_FALSE(form.ReplyField());
}

TEST_F(ExchangeTest, TheRequestOfTheProtocolTableGoesOutWithItsReadCount)
{
    TForm1& form = StartOnSim();
    sim_->SetNoise(QByteArray("\xff\x55\xaa"));
    // After three bytes of noise, 12 bytes would end with the field's last character, just before
    // the CR LF.
    form.Exchange(MeterRequest{QByteArray("\x80\xfa\x51"), 12});
    EXPECT_EQ(sim_->Requests(), QList<QByteArray>{QByteArray("\x80\xfa\x51")});
    // The whole reply is read, the CR LF too, though the table reads 12 bytes.
    EXPECT_EQ(Buffer(16), QByteArray("\xff\x55\xaa\x01") + sim_->Model().VolumeField(0, true)
                              + QByteArray("\r\n\0\0", 4));
}

TEST_F(ExchangeTest, TheMeterNumberIsReadAfreshForEveryRequest)
{
    TForm1& form = StartOnSim(2);
    SetMeterNumber(QStringLiteral("2"));
    EXPECT_EQ(form.AddressByte(), 0x81);
    Send(QByteArray(1, char(form.AddressByte())) + "\xfa\x4e", 18);
    EXPECT_EQ(Field(), QStringLiteral(" 12345.0"));
    // Nothing is sent again: only the box changes, and the same buffer is judged against the new
    // address.
    SetMeterNumber(QStringLiteral("1"));
    EXPECT_EQ(Field(), std::nullopt); // the same bytes hold no answer from meter 1
}

TEST_F(ExchangeTest, AnAddressBoxWithoutAnIntegerRaisesAConversionError)
{
    TForm1& form = StartOnSim();
    SetMeterNumber(QStringLiteral("1a"));
    try {
        form.AddressByte();
        FAIL() << "no error";
    } catch (const ConversionError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("\"1a\" не является целым числом"));
    }
    // Looking for the field needs the address too, so a bad box throws here instead of returning
    // false.
    EXPECT_THROW(form.ReplyField(), ConversionError);
}

TEST_F(ExchangeTest, APortThatVanishesDuringTheWaitRaisesTheReadError)
{
    TForm1& form = StartOnSim();
    // Closing once the request has arrived lets the write succeed, so the failure falls in the
    // wait for the reply.
    sim_->OnRequest(kSerialNumber, [this] { sim_->ClosePeer(); });
    try {
        Send(kSerialNumber, 18);
        FAIL() << "no error";
    } catch (const QlmError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Ошибка чтения из порта"));
    }
    EXPECT_FALSE(form.BComPort1->Connected());
}

TEST_F(ExchangeTest, AClosedLineRaisesTheWriteError)
{
    TForm1& form = StartOnSim();
    form.BComPort1->Close();
    try {
        Send(kSerialNumber, 18);
        FAIL() << "no error";
    } catch (const QlmError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Ошибка записи в порт"));
    }
    EXPECT_TRUE(sim_->Requests().isEmpty());
}
