/*
 * Exercises the simulated meter and its modem over a port, both inside the test's own process. A
 * test calls StartOnSim for a simulator in its default state, turns on switches or hooks on sim_,
 * then talks to it through port_. Send runs a whole exchange, which repeats an unanswered request
 * up to three tries, and Field, FieldPos and Reply tell what the last exchange read. Modem text
 * goes through the Modem helper, which writes once and reads raw bytes. Starting again within a
 * test discards earlier switches, so they have to be set after StartOnSim.
 */
#include "sim_fixture.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

class SimTest : public SimFixture {
protected:
    // Writes a modem string and reads what came back after `ticks` ticks.
    QByteArray Modem(const QByteArray& command, int ticks = 3)
    {
        // Written straight to the port, so there is no retry and no search for a field: the caller
        // compares the exact bytes.
        port_.Write(command.constData(), int(command.size()));
        line_.WaitForTicks(ticks);
        // One read takes at most 64 bytes. The longest answer expected here is the echoed dial
        // with its CONNECT line, 16 + 14 = 30 bytes. An empty result means nothing had arrived
        // within the ticks.
        char buffer[64];
        return QByteArray(buffer, port_.Read(buffer, sizeof buffer));
    }
};

const QByteArray kDial("ATDT89161234567\r");

} // namespace

TEST_F(SimTest, AnswersAndFaultSwitches)
{
    // A request literal is split before a hex digit, as in "\xfa" "7", because the escape would
    // otherwise take the 7 as part of itself; N is no hex digit and needs no split. A field of
    // nullopt means that none may be found.
    const struct {
        const char* name;
        std::function<void(MeterSim&)> setUp;
        QByteArray request;
        std::optional<QString> field;
        // Index of the field's first character in the reply: 1 after the address byte, 3 when two
        // noise bytes come before that. Compared only where a field is expected.
        int pos;
    } cases[] = {
        {"serial number", {}, "\x80\xfaN", QStringLiteral(" 12345.0"), 1},
        {"diameter", {}, "\x80\xfa" "7", QStringLiteral("    50.0"), 1},
        {"archive state", {}, "\x80\xf5" "0000", QStringLiteral("     0.0"), 1},
        {"reverse volume", {}, "\x80\xfa" "0", QStringLiteral("  12.345"), 1},
        {"forward volume", {}, "\x80\xfa" "1", QStringLiteral("4321.500"), 1},
        {"operating time", {}, "\x80\xfa" "3", QStringLiteral("  123.45"), 1},
        {"flow rate", {}, "\x80\xfa" "4", QStringLiteral("   1.234"), 1},
        {"flow in per cent", {}, "\x80\xfa" "6", QStringLiteral("   12.50"), 1},
        {"a value set by the test", [](MeterSim& s) { s.Values().serialNumber = 777; }, "\x80\xfaN",
         QStringLiteral("   777.0"), 1},
        {"an archive state set by the test", [](MeterSim& s) { s.Values().archiveState = 3; }, "\x80\xf5" "0000",
         QStringLiteral("     3.0"), 1},
        {"an unknown value request", {}, "\x80\xfa" "9", std::nullopt, 0},
        {"a request for another address", [](MeterSim& s) { s.SetAddress(2); }, "\x80\xfaN", std::nullopt, 0},
        {"silent", [](MeterSim& s) { s.SetSilent(true); }, "\x80\xfaN", std::nullopt, 0},
        {"noise", [](MeterSim& s) { s.SetNoise("\xff\x55"); }, "\x80\xfaN", QStringLiteral(" 12345.0"), 3},
        // Only the address byte and 3 characters: never a field.
        {"short", [](MeterSim& s) { s.SetShortReplies(3); }, "\x80\xfaN", std::nullopt, 0},
        {"non-numeric", [](MeterSim& s) { s.SetNonNumeric(true); }, "\x80\xfaN", QStringLiteral(" a2345.0"), 1},
        {"a space after the number", [](MeterSim& s) { s.SetTrailingSpace(true); }, "\x80\xfa" "7",
         QStringLiteral("   50.0 "), 1},
        {"an overridden field", [](MeterSim& s) { s.OverrideField('N', "12a45678"); }, "\x80\xfaN",
         QStringLiteral("12a45678"), 1},
        {"an overridden archive field", [](MeterSim& s) { s.OverrideField(QByteArray("\xf5" "0000"), "    12.5"); },
         "\x80\xf5" "0000", QStringLiteral("    12.5"), 1},
        {"no archive", [](MeterSim& s) { s.SetNoArchive(true); }, "\x80\xf5" "0000", std::nullopt, 0},
        {"no archive still answers values", [](MeterSim& s) { s.SetNoArchive(true); }, "\x80\xfaN",
         QStringLiteral(" 12345.0"), 1},
        {"a missing record", [](MeterSim& s) { s.SetMissingRecords({7008}); }, "\x80\xf5" "7008", std::nullopt, 0},
    };
    // A 1 ms tick: a line's first request that stays unanswered waits its
    // longest wait, counted in ticks.
    clock_.setInterval(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartOnSim();
        // Calling an empty std::function throws, so cases that use the defaults skip this.
        if (c.setUp)
            c.setUp(*sim_);
        Send(c.request, 18);
        EXPECT_EQ(Field(), c.field);
        if (c.field) {
            EXPECT_EQ(FieldPos(), c.pos);
        }
    }
}

TEST_F(SimTest, AShortAnswerIsCutAfterItsCharactersWithoutItsLineEnd)
{
    StartOnSim();
    // The characters of " 12345.0" are cut to a space, 1 and 2, so each answer is 4 bytes with the
    // address byte and has no CR LF.
    sim_->SetShortReplies(3);
    Send("\x80\xfaN", 18);
    // Three tries, three short answers: all the exchange read.
    EXPECT_EQ(Reply(), QByteArray("\x01 12\x01 12\x01 12"));
}

// Each answer lost, or one bit of one of its bytes flipped, by the draws of
// a seed: the same seed spoils the same answers; every one is noted.
TEST_F(SimTest, ALineThatLosesOrGarblesAnswersOnASeed)
{
    StartOnSim();
    // At 1.0 every answer is lost whatever the seed, so the count of faults below is exact.
    sim_->SetDrop(1.0);
    Send("\x80\xfaN", 18);
    EXPECT_EQ(Field(), std::nullopt);
    ASSERT_EQ(sim_->Faults().size(), 3); // every try's answer
    for (const MeterSim::Fault& fault : sim_->Faults()) {
        EXPECT_TRUE(fault.dropped);
        EXPECT_EQ(fault.request, QByteArray("\x80\xfaN"));
        EXPECT_EQ(fault.sent, QByteArray("\x01 12345.0\r\n"));
    }

    // Starts afresh each time so that both runs begin with no faults noted and the same draws. The
    // list is returned by value because the next start replaces the simulator it came from.
    const auto garbled = [this](std::uint64_t seed) {
        StartOnSim();
        sim_->SetGarble(0.5);
        sim_->SetFaultSeed(seed);
        for (int i = 0; i < 20; ++i)
            Send("\x80\xfa" "7", 18);
        return sim_->Faults();
    };
    const QList<MeterSim::Fault> first = garbled(11);
    // How many answers are spoiled depends on the draws, so only a low bound is asked for; it also
    // keeps the loops below from passing on an empty list.
    ASSERT_GE(first.size(), 3);
    for (const MeterSim::Fault& fault : first) {
        EXPECT_FALSE(fault.dropped);
        ASSERT_EQ(fault.garbled.size(), fault.sent.size());
        int bits = 0;
        // XOR leaves a 1 for each bit that differs. The cast to quint8 drops the sign extension:
        // with signed char, 0x35 against 0xB5 gives 0xFFFFFF80, which counts 25 bits, while the
        // cast leaves 0x80, one bit.
        for (qsizetype i = 0; i < fault.sent.size(); ++i)
            bits += __builtin_popcount(quint8(fault.sent[i] ^ fault.garbled[i]));
        EXPECT_EQ(bits, 1) << fault.garbled.toHex(' ').toStdString();
    }
    const QList<MeterSim::Fault> again = garbled(11);
    ASSERT_EQ(again.size(), first.size());
    for (qsizetype i = 0; i < first.size(); ++i)
        EXPECT_EQ(again[i].garbled, first[i].garbled) << i;
}

TEST_F(SimTest, TheArchiveAnswersFromTheSelectedRecord)
{
    StartOnSim();
    const ArchiveModel& model = sim_->Model();
    // The value requests below carry no record number; they are answered from the record that the
    // last archive request selected.
    Send("\x80\xf5" "7008", 15);
    ASSERT_TRUE(Field());
    // Upper-case letters go with true in the model's calls, lower-case ones with false. Both
    // formats fill 8 characters: 7407 minutes would read "00123:27".
    const struct {
        const char* request;
        QString field;
    } cases[] = {
        {"\x80\xfaQ", QString::asprintf("%8.3f", model.Volume(7008, true))},
        {"\x80\xfaq", QString::asprintf("%8.3f", model.Volume(7008, false))},
        {"\x80\xfaT", QString::asprintf("%05d:%02d", model.OperatingMinutes(7008, true) / 60,
                                         model.OperatingMinutes(7008, true) % 60)},
        {"\x80\xfat", QString::asprintf("%05d:%02d", model.OperatingMinutes(7008, false) / 60,
                                         model.OperatingMinutes(7008, false) % 60)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        Send(c.request, 12);
        EXPECT_EQ(Field(), c.field);
    }
    // Selecting another record must change what the same Q request gives. The number is padded to
    // four digits.
    Send("\x80\xf5" "0031", 15);
    Send("\x80\xfaQ", 12);
    EXPECT_EQ(Field(), QString::asprintf("%8.3f", model.Volume(31, true)));
}

TEST_F(SimTest, AMissingRecordLeavesNothingSelected)
{
    StartOnSim();
    sim_->SetMissingRecords({7009});
    Send("\x80\xf5" "7009", 15);
    EXPECT_EQ(Field(), std::nullopt);
    // With no record selected, Q has nothing to answer from, so silence here shows that 7009 was
    // not selected.
    Send("\x80\xfaQ", 12);
    EXPECT_EQ(Field(), std::nullopt);
    Send("\x80\xf5" "7010", 15);
    Send("\x80\xfaQ", 12);
    EXPECT_EQ(Field(), QString::fromLatin1(sim_->Model().VolumeField(7010, true)));
}

TEST_F(SimTest, SilentFromTheNthRequestOn)
{
    StartOnSim();
    Send("\x80\xfaN", 18); // before the switch: not counted
    // Counting starts here: the next serial number request is the first and is answered, the
    // diameter is the second and is not, and the silence then lasts.
    sim_->SetSilentFrom(2);
    Send("\x80\xfaN", 18);
    EXPECT_EQ(Field(), QStringLiteral(" 12345.0"));
    Send("\x80\xfa" "7", 18);
    EXPECT_EQ(Field(), std::nullopt);
    Send("\x80\xfaN", 18);
    EXPECT_EQ(Field(), std::nullopt);
}

TEST_F(SimTest, TheModemConnectsAfterADialAndHangsUp)
{
    StartOnSim();
    sim_->SetModem(true);
    EXPECT_EQ(Modem("\x80\xfaN"), QByteArray()); // no carrier yet: the meter hears nothing
    EXPECT_EQ(Modem(kDial), QByteArray("CONNECT 9600\r\n"));
    EXPECT_TRUE(sim_->ModemConnected());
    Send("\x80\xfaN", 18);
    EXPECT_EQ(Field(), QStringLiteral(" 12345.0"));
    // After the escape the line belongs to the modem again, so the meter request that follows gets
    // no answer although nothing has hung up yet.
    EXPECT_EQ(Modem("+++"), QByteArray("OK\r\n"));
    EXPECT_EQ(Modem("\x80\xfaN"), QByteArray());
    EXPECT_EQ(Modem("ATH\r"), QByteArray("OK\r\n"));
    EXPECT_FALSE(sim_->ModemConnected());
    // The list holds what was written in order, modem commands and unanswered requests included.
    EXPECT_EQ(sim_->Requests(), (QList<QByteArray>{"\x80\xfaN", kDial, "\x80\xfaN", "+++", "\x80\xfaN", "ATH\r"}));
}

TEST_F(SimTest, TheModemHangsUpWhenTheProgramClosesThePort)
{
    StartOnSim();
    sim_->SetModem(true);
    EXPECT_EQ(Modem(kDial), QByteArray("CONNECT 9600\r\n"));
    port_.Close();
    port_.Open();
    // Gives the simulator time to notice that the port was closed before its state is checked.
    line_.WaitForTicks(2);
    EXPECT_FALSE(sim_->ModemConnected());
    EXPECT_EQ(Modem(kDial), QByteArray("CONNECT 9600\r\n")); // dialled again, not passed to the meter
}

TEST_F(SimTest, ACallDropsAfterItsNthRequestAndAgainForEveryCall)
{
    StartOnSim();
    sim_->SetModem(true);
    // The dial is not counted: the first meter request after it passes normally and the second
    // ends the call. The second round shows that the count begins anew with each call.
    sim_->SetDropAfter(2);
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        EXPECT_EQ(Modem(kDial), QByteArray("CONNECT 9600\r\n"));
        EXPECT_EQ(Modem("\x80\xfaN"), QByteArray("\x01 12345.0\r\n"));
        // The second is answered, then the carrier goes.
        EXPECT_EQ(Modem("\x80\xfa" "7"), QByteArray("\x01    50.0\r\nNO CARRIER\r\n"));
        EXPECT_FALSE(sim_->ModemConnected());
        EXPECT_EQ(Modem("\x80\xfaN"), QByteArray());
    }
}

TEST_F(SimTest, LiveReadingsMoveWithTheFlowRate)
{
    StartOnSim();
    sim_->Values().flowRate = 3600; // a litre a millisecond
    const auto forward = [this] {
        Send("\x80\xfa" "1", 18);
        return Field().value_or(QString()).toDouble();
    };
    // The flow rate alone moves nothing until live readings are on. The comparison can be exact
    // because 4321.5 has an exact binary form.
    EXPECT_EQ(forward(), 4321.5);
    QElapsedTimer passed;
    // Started before the switch, so the time measured is never shorter than the time the counter
    // has been moving.
    passed.start();
    sim_->SetLiveReadings(true);
    double moved = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (moved = forward()) > 4321.5; }));
    // No more than the time since it was switched on lets through.
    EXPECT_LE(moved - 4321.5, double(passed.elapsed() + 1) / 1000 + 1e-9);
}

TEST_F(SimTest, ModemEchoDelayAndNoAnswer)
{
    StartOnSim();
    sim_->SetModem(true);
    sim_->SetEcho(true);
    EXPECT_EQ(Modem(kDial), kDial + "CONNECT 9600\r\n");

    StartOnSim();
    sim_->SetModem(true);
    sim_->SetDialDelay(50);
    EXPECT_EQ(Modem(kDial, 1), QByteArray());
    line_.WaitForTicks(30); // at least 180 ms
    char buffer[32];
    EXPECT_EQ(QByteArray(buffer, port_.Read(buffer, 32)), QByteArray("CONNECT 9600\r\n"));

    StartOnSim();
    sim_->SetModem(true);
    // A negative delay means that the dial is never answered, not even with an error text.
    sim_->SetDialDelay(-1);
    EXPECT_EQ(Modem(kDial, 30), QByteArray());
    EXPECT_FALSE(sim_->ModemConnected());
}

TEST_F(SimTest, TheDialMayCarryAnyByteBeforeItsCarriageReturn)
{
    StartOnSim();
    sim_->SetModem(true);
    // The length is given because the dial holds a zero byte, at which a plain literal would end.
    // The split after \0 keeps the 1 from joining the octal escape.
    const QByteArray dial("ATDT8\x16\x80\xfa\0" "1\r", 11);
    EXPECT_EQ(Modem(dial), QByteArray("CONNECT 9600\r\n"));
    EXPECT_EQ(sim_->Requests(), QList<QByteArray>{dial});
}

TEST_F(SimTest, HooksRunBeforeOrAfterTheAnswer)
{
    StartOnSim();
    QByteArray before, after;
    char buffer[32];
    // Without a When argument the hook runs before the answer is sent, so its read finds the port
    // empty.
    sim_->OnRequest("\x80\xfaN", [&] { before = QByteArray(buffer, port_.Read(buffer, 32)); });
    sim_->OnRequest(
        MeterSim::ValueRequestOf('N'), [&] { after = QByteArray(buffer, port_.Read(buffer, 32)); },
        MeterSim::When::AfterAnswer);
    const QByteArray request("\x80\xfaN");
    // Written directly rather than with Send, so that the two hooks are the only readers of the
    // port.
    port_.Write(request.constData(), 3);
    line_.WaitForTicks(2);
    EXPECT_EQ(before, QByteArray());
    EXPECT_EQ(after, QByteArray("\x01 12345.0\r\n"));
}

TEST_F(SimTest, ASwitchChangedInAHookCountsForThatRequest)
{
    StartOnSim();
    const int id = sim_->OnRequest(MeterSim::ArchiveRequestOf(10), [this] { sim_->SetSilent(true); });
    Send("\x80\xf5" "0009", 15);
    EXPECT_TRUE(Field());
    Send("\x80\xf5" "0010", 15);
    EXPECT_EQ(Field(), std::nullopt);
    // Both steps are needed: with the hook still in place, the next request for record 10 would
    // turn the silence on again.
    sim_->SetSilent(false);
    sim_->RemoveHook(id);
    Send("\x80\xf5" "0010", 15);
    EXPECT_TRUE(Field());
}

TEST_F(SimTest, AFlowStartedInAHookGetsItsAnswers)
{
    StartOnSim();
    std::optional<QString> nested;
    // The outer answer is held back until the hook returns, so a complete exchange fits inside it.
    sim_->OnRequest("\x80\xfaN", [&] {
        Send("\x80\xfa" "7", 18);
        nested = Field();
    });
    Send("\x80\xfaN", 18);
    EXPECT_EQ(nested, QStringLiteral("    50.0"));
    // The outer answer came after the nested one and is read now.
    EXPECT_EQ(Field(), QStringLiteral(" 12345.0"));
}

TEST_F(SimTest, EveryRequestIsLoggedRawAndAsHex)
{
    StartOnSim();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("requests.log"));
    ASSERT_TRUE(sim_->SetLogFile(path));
    Send("\x81\xfaN", 18); // another meter's: unanswered, tried three times
    // With 0 as the second argument the bytes go out once, with no retries, hence the single
    // entries for "+++" and "junk".
    Send("+++", 0);
    Send("junk", 0);
    Send("\x80\xf5" "7008", 15);
    EXPECT_EQ(sim_->Requests(),
              (QList<QByteArray>{"\x81\xfaN", "\x81\xfaN", "\x81\xfaN", "+++", "junk", "\x80\xf5" "7008"}));
    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(),
              QByteArray("81 fa 4e\n81 fa 4e\n81 fa 4e\n2b 2b 2b\n6a 75 6e 6b\n80 f5 37 30 30 38\n"));
    sim_->ClearRequests();
    EXPECT_TRUE(sim_->Requests().isEmpty());
}

TEST_F(SimTest, APortLinkIsMadeAndRemoved)
{
    QTemporaryDir folder;
    const QString link = folder.filePath(QStringLiteral("meter"));
    {
        // The inner scope ends the simulator's life, and its destructor has to take the link away.
        MeterSim sim;
        ASSERT_TRUE(sim.MakeLink(link));
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), sim.PortPath());
    }
    // Asks for the link itself: exists() follows links and would also be false for one left behind
    // that points to a vanished port.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
}
