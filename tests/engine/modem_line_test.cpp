// The engine's line to a modem that called the program's listener: the
// test's own modem connects to the listener on the loopback, registers and
// carries the simulated meter's terminal, as a modem in client mode does.

#include "calling_modem.h"
#include "expected_read.h"
#include "meter_engine.h"
#include "meter_sim.h"
#include "modem_line.h"
#include "modem_listener.h"
#include "own_port.h"
#include "qlm_error.h"

#include <QTcpSocket>
#include <QThread>

#include <atomic>

#include <gtest/gtest.h>

#include <memory>

namespace {

ArchiveReadRequest Day()
{
    ArchiveReadRequest day;
    day.dayMode = true;
    day.start = QDate(2014, 10, 14);
    day.startedAt = QDateTime(QDate(2015, 3, 10), QTime(12, 0));
    return day;
}

// The modem has called in by itself, so there is no number to dial and the link is direct even for
// a modem-id line.
MeterReach ReachOf(const QString& line)
{
    return {ParseLineAddress(line), DirectLink(), 1, -1};
}

// Takes rows 0 to 34 with six cells each, whatever the number of records, so two reads are
// compared cell by cell over the same area.
std::vector<Row> Rows(const ArchiveRead& read)
{
    std::vector<Row> rows;
    for (int r = 0; r <= 34; ++r) {
        Row row;
        for (int column = 0; column < 6; ++column)
            row.append(read.table.Cell(column, r));
        rows.push_back(row);
    }
    return rows;
}

// The address is overwritten whatever the caller gives, which keeps the tests on the loopback; the
// other options pass through. The listener is returned already listening, so Port() can be asked
// at once.
std::unique_ptr<ModemListener> Listening(ListenOptions options = {})
{
    options.address = QStringLiteral("127.0.0.1");
    auto listener = std::make_unique<ModemListener>(std::move(options));
    listener->Listen();
    return listener;
}

const QByteArray kBeat = QByteArray::fromHex("fe01fe");

} // namespace

TEST(ModemLineTest, ADayReadFromAModemThatCalledInIsTheSerialLinesEvenWithHeartbeatsInItsReplies)
{
    MeterSim sim(1);
    ArchiveReadResult overSerial;
    {
        // The port and the engine live only in this block and are gone before a modem takes over
        // the same terminal. The result and the request log stay as the measure for each case
        // below.
        OwnPort ownPort;
        MeterEngine serial;
        overSerial = serial.ReadArchive(ReachOf(ownPort.To(sim.PortPath())), Day());
    }
    ASSERT_EQ(overSerial.failure, ReadFailure::None) << overSerial.FailureText().toStdString();
    const QList<QByteArray> serialRequests = sim.Requests();

    struct Case {
        const char* name;
        QByteArray beatInReplies; // empty: none
    };
    const Case cases[] = {{"no heartbeat", {}}, {"hex heartbeat", kBeat}, {"registration again", "PUMP7\r\n"}};
    for (const Case& c : cases) {
        sim.ClearRequests();
        ListenOptions options;
        options.heartbeat = kBeat;
        const auto listener = Listening(options);
        CallingModem modem(sim.PortPath(), "PUMP7\r\n");
        modem.Call(listener->Port());
        // Counts requests, not heartbeats: with % 5 == 1 one goes into the replies to requests 1,
        // 6, 11, 16 and 21, so the five expected below need at least 21 requests.
        int beats = 0;
        int hook = 0;
        if (!c.beatInReplies.isEmpty())
            hook = sim.OnRequest([](const QByteArray&) { return true; }, [&] {
                // Every fifth reply carries one.
                if (++beats % 5 == 1)
                    modem.BeatInNextReply(c.beatInReplies);
            });
        MeterEngine engine;
        const ArchiveReadResult read = engine.ReadArchive(ReachOf(QStringLiteral("modem-id:PUMP7")), Day());
        if (hook)
            sim.RemoveHook(hook);

        ASSERT_EQ(read.failure, ReadFailure::None) << c.name << ": " << read.FailureText().toStdString();
        // The same requests in the same order, with none asked again: a heartbeat taken for part
        // of a reply would show up here as a retry, or below as a wrong cell.
        EXPECT_EQ(sim.Requests(), serialRequests) << c.name;
        EXPECT_EQ(read.askedAgain, 0) << c.name;
        EXPECT_EQ(Rows(read.read), Rows(overSerial.read)) << c.name;
        EXPECT_EQ(read.identity.serialText, QStringLiteral("12345")) << c.name;
        if (!c.beatInReplies.isEmpty())
            EXPECT_GE(modem.BeatsInReplies(), 5) << c.name;
        engine.HangUp();
    }
}

TEST(ModemLineTest, TheLineWaitsForItsModemToCallAndTheOtherModemsAreLeftAlone)
{
    MeterSim sim(1);
    MeterSim other(1);
    const auto listener = Listening();
    CallingModem stranger(other.PortPath(), "OTHER\n");
    CallingModem modem(sim.PortPath(), "PUMP7\n");
    stranger.Call(listener->Port());
    // The other modem is registered before the read starts, so a line that took whichever modem
    // was there would take this one and fail the checks on its requests.
    ASSERT_TRUE(RunUntil([&] { return listener->HasModem(QStringLiteral("OTHER")); }));
    // The modem calls only once the line waits for it.
    QTimer::singleShot(0, [&] { modem.Call(listener->Port()); });

    MeterEngine engine;
    const ArchiveReadResult read = engine.ReadArchive(ReachOf(QStringLiteral("modem-id:PUMP7")), Day());
    EXPECT_EQ(read.failure, ReadFailure::None) << read.FailureText().toStdString();
    EXPECT_EQ(read.read.records.size(), 25);
    EXPECT_TRUE(other.Requests().isEmpty());
    EXPECT_TRUE(listener->HasModem(QStringLiteral("OTHER")));

    // Hung up, the connection goes back to the listener: the next read needs no new call.
    engine.HangUp();
    ASSERT_TRUE(RunUntil([&] { return listener->HasModem(QStringLiteral("PUMP7")); }));
    EXPECT_TRUE(modem.Connected());
    const ArchiveReadResult again = engine.ReadArchive(ReachOf(QStringLiteral("modem-id:PUMP7")), Day());
    EXPECT_EQ(again.failure, ReadFailure::None) << again.FailureText().toStdString();
}

TEST(ModemLineTest, AModemThatDoesNotCallWithinTheWaitFailsTheLineWithItsName)
{
    ListenOptions options;
    // These 1000 ms are the 1 с of the message below.
    options.waitForMs = 1000;
    const auto listener = Listening(options);
    MeterEngine engine;
    const ArchiveReadResult read = engine.ReadArchive(ReachOf(QStringLiteral("modem-id:PUMP7")), Day());
    EXPECT_EQ(read.failure, ReadFailure::PortFailed);
    EXPECT_EQ(read.message, QStringLiteral("Модем PUMP7 не позвонил за 1 с"));
    EXPECT_TRUE(read.read.records.empty());
}

TEST(ModemLineTest, WithoutAListenerAModemIdLineSaysSo)
{
    // No listener is made here. The other tests of this group hold theirs in a unique_ptr, so it
    // ends with its test and is not found by this one.
    MeterEngine engine;
    const ArchiveReadResult read = engine.ReadArchive(ReachOf(QStringLiteral("modem-id:PUMP7")), Day());
    EXPECT_EQ(read.failure, ReadFailure::PortFailed);
    EXPECT_TRUE(read.message.contains(QStringLiteral("PUMP7"))) << read.message.toStdString();
}

TEST(ModemLineTest, AConnectionClosedMidReadIsALostLineAndTheNextReadTakesTheModemsNewCall)
{
    MeterSim sim(1);
    const auto listener = Listening();
    CallingModem modem(sim.PortPath(), "PUMP7\n");
    modem.Call(listener->Port());
    int hook = 0;
    // The hook removes itself first, so the next read is not cut at the same request. Its number
    // is declared beforehand because the lambda needs it and OnRequest returns it only afterwards.
    hook = sim.OnRequest(MeterSim::ArchiveRequestOf(7008 + 3), [&] {
        sim.RemoveHook(hook);
        modem.HangUp();
    });
    MeterEngine engine;
    const ArchiveReadResult cut = engine.ReadArchive(ReachOf(QStringLiteral("modem-id:PUMP7")), Day());
    EXPECT_EQ(cut.failure, ReadFailure::LineLost);
    EXPECT_EQ(cut.message, QStringLiteral("Связь со счётчиком потеряна: прочитано 3 записи из 25"));
    // Three answered records and the one being asked when the connection closed make four;
    // records[2] is the last answered one.
    ASSERT_EQ(cut.read.records.size(), 4);
    EXPECT_TRUE(cut.read.records[2].Answered());

    // The old connection is gone for good, so the modem has to call anew. The same engine is used
    // again, to show that a lost line does not spoil its next read.
    modem.Call(listener->Port());
    const ArchiveReadResult next = engine.ReadArchive(ReachOf(QStringLiteral("modem-id:PUMP7")), Day());
    EXPECT_EQ(next.failure, ReadFailure::None) << next.FailureText().toStdString();
    EXPECT_EQ(next.read.records.size(), 25);
}

TEST(ModemLineTest, ALineInAThreadOfItsOwnTakesItsModemFromTheListenersThread)
{
    MeterSim sim(1);
    const auto listener = Listening();
    CallingModem modem(sim.PortPath(), "PUMP7\n");
    modem.Call(listener->Port());
    // Waited for so that the bytes sent next come after the registration, while the listener still
    // holds the modem and no line has taken it.
    ASSERT_TRUE(RunUntil([&] { return listener->HasModem(QStringLiteral("PUMP7")); }));
    // Bytes the modem sent before it was taken go along with it, then are
    // dropped as stale before the first request.
    modem.Send("\x01 stale\r\n");

    ArchiveReadResult first;
    ArchiveReadResult second;
    // Atomic because the thread writes it while the test's thread reads it. The two results need
    // no such care: they are read only after the thread has been joined.
    std::atomic<bool> done{false};
    // The engine is created inside the function, so it and its line belong to this thread, while
    // the listener and the modem stay with the test's.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        MeterEngine engine;
        first = engine.ReadArchive(ReachOf(QStringLiteral("modem-id:PUMP7")), Day());
        engine.HangUp();
        second = engine.ReadArchive(ReachOf(QStringLiteral("modem-id:PUMP7")), Day());
        done = true;
    }));
    thread->start();
    // The listener and the modem need the events of this thread, so it cannot just block in wait()
    // from the start: the engine would be left without its modem.
    ASSERT_TRUE(RunUntil([&] { return done.load(); }, 120000));
    // done is set while the engine still exists, so only the join makes sure that it has been
    // destroyed. No HangUp follows the second read: the modem looked for below came back through
    // the engine's end alone.
    thread->wait();
    EXPECT_EQ(first.failure, ReadFailure::None) << first.FailureText().toStdString();
    EXPECT_EQ(first.read.records.size(), 25);
    EXPECT_EQ(second.failure, ReadFailure::None) << second.FailureText().toStdString();
    EXPECT_EQ(second.read.records.size(), 25);
    // The engine gave it back as it ended: the modem is still there for the next run.
    EXPECT_TRUE(RunUntil([&] { return listener->HasModem(QStringLiteral("PUMP7")); }));
    // One peer and not two: taking the modem and giving it back twice leaves a single entry for
    // it.
    EXPECT_EQ(listener->Peers(), 1);
}
