// Finding the meters on a line: every address asked once, the line never
// emptied between them, a late answer credited to the meter it names, a
// silent line done within a floor's wait an address, and a stop at once.

#include "line_scan.h"
#include "own_port.h"
#include "meter_engine.h"
#include "meter_line.h"
#include "meter_sim.h"
#include "protocol/request_frames.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

QByteArray SerialRequestOf(int address)
{
    return SerialNumberRequest(AddressByteOf(address)).bytes;
}

QByteArray DiameterRequestOf(int address)
{
    return DiameterRequest(AddressByteOf(address)).bytes;
}

// Both ends are included and the addresses ascend. The tests compare this with the simulator's log
// in order, so a skipped, repeated or swapped address fails.
QList<QByteArray> SerialRequests(int from, int to)
{
    QList<QByteArray> requests;
    for (int address = from; address <= to; ++address)
        requests.append(SerialRequestOf(address));
    return requests;
}

struct Found {
    int address;
    QString serial;
    QString diameter;
    bool operator==(const Found&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Found;
// a mismatch then prints the address, serial and diameter and not raw bytes.
void PrintTo(const Found& found, std::ostream* out)
{
    *out << found.address << ":" << found.serial.toStdString() << "/" << found.diameter.toStdString();
}

QList<Found> FoundIn(const LineScanResult& result)
{
    QList<Found> found;
    for (const ScannedMeter& meter : result.meters)
        found.append({meter.address, meter.serialText, meter.diameterText});
    return found;
}

// scan_ is built on engine_ and so is declared after it: members are constructed in this order and
// destroyed in reverse.
class LineScanTest : public testing::Test {
protected:
    LineScanResult Scan(int waitMs = -1)
    {
        return scan_.Run({ParseLineAddress(OwnPortPath(sim_.PortPath())), DirectLink(), 1, waitMs});
    }

    MeterSim sim_{1};
    MeterEngine engine_;
    LineScan scan_{engine_};
};

TEST_F(LineScanTest, AsksEveryAddressOnceAndTheDiameterOfEachMeterThatAnswered)
{
    sim_.SetBus({2, 5, 31});
    QList<int> asked;
    QObject::connect(&scan_, &LineScan::Asking, [&asked](int address) { asked.append(address); });
    const LineScanResult result = Scan();
    EXPECT_EQ(result.failure, ReadFailure::None) << result.FailureText().toStdString();
    EXPECT_FALSE(result.stopped);
    const QList<Found> expected{{2, "20002", "   50"}, {5, "20005", "   50"}, {31, "20031", "   50"}};
    EXPECT_EQ(FoundIn(result), expected);
    // All 31 serial requests come first and the diameters only after them, in address order. A
    // diameter asked as soon as its meter answered would fail here.
    const QList<QByteArray> requests = SerialRequests(1, 31) + QList<QByteArray>{DiameterRequestOf(2), DiameterRequestOf(5), DiameterRequestOf(31)};
    EXPECT_EQ(sim_.Requests(), requests);
    EXPECT_EQ(asked.size(), 31);
    // The serial box's text, as an identification shows it.
    EXPECT_EQ(result.meters[0].serialText, QStringLiteral("20002"));
}

// Meter 3's answer is held back while meter 4 answers, and comes while
// address 6 is asked.
TEST_F(LineScanTest, ALateAnswerIsTheMetersItNames)
{
    sim_.SetBus({3, 4});
    // The hook on 3 starts the withholding, the one on 4 ends it, and the one on 6 lets the held
    // answer go. Meter 4 is thus reported while 4 is asked and meter 3 while 6 is asked, hence {4,
    // 6} below, though the result lists the meters by address.
    sim_.OnRequest(SerialRequestOf(3), [this] { sim_.SetWithheld(true); });
    sim_.OnRequest(SerialRequestOf(4), [this] { sim_.SetWithheld(false); });
    sim_.OnRequest(SerialRequestOf(6), [this] { sim_.ReleaseWithheld(); });
    QList<int> foundWhileAsking;
    int asking = 0;
    QObject::connect(&scan_, &LineScan::Asking, [&asking](int address) { asking = address; });
    QObject::connect(&scan_, &LineScan::MeterFound, [&](int, const QString&) { foundWhileAsking.append(asking); });
    const LineScanResult result = Scan();
    EXPECT_EQ(result.failure, ReadFailure::None) << result.FailureText().toStdString();
    const QList<Found> expected{{3, "20003", "   50"}, {4, "20004", "   50"}};
    EXPECT_EQ(FoundIn(result), expected);
    EXPECT_EQ(foundWhileAsking, (QList<int>{4, 6}));
    // Nobody was asked again for it.
    EXPECT_EQ(sim_.Requests().mid(0, 31), SerialRequests(1, 31));
}

TEST_F(LineScanTest, ASilentDirectLineTakesAFloorsWaitAnAddress)
{
    sim_.SetSilent(true);
    // Measured in the line's ticks, not in elapsed time. The bound below is 10 + 341 + 25 = 376
    // ticks; one address waiting 334 would give at least 334 + 30 * 10 = 634 and break it.
    const qint64 ticksBefore = engine_.Line().Ticks();
    const LineScanResult result = Scan();
    EXPECT_EQ(result.failure, ReadFailure::None);
    EXPECT_TRUE(result.meters.isEmpty());
    EXPECT_EQ(sim_.Requests(), SerialRequests(1, 31));
    // The line's settling, 31 waits of the link's 10 ticks and the wait for
    // late answers: no address waits the longest wait (334 ticks).
    EXPECT_LE(engine_.Line().Ticks() - ticksBefore, 10 + 31 * 11 + 25);
}

TEST_F(LineScanTest, TheLeastWaitGivenIsEachAddresssWait)
{
    sim_.SetSilent(true);
    const qint64 ticksBefore = engine_.Line().Ticks();
    Scan(120); // 20 ticks
    const qint64 ticks = engine_.Line().Ticks() - ticksBefore;
    // Under 620 ticks some address got less than its 20. The upper bound, 20 + 651 + 45 = 716,
    // leaves one spare tick an address besides the waits at both ends.
    EXPECT_GE(ticks, 31 * 20);
    EXPECT_LE(ticks, 20 + 31 * 21 + 45);
}

TEST_F(LineScanTest, StopEndsTheScanAtOnceWithTheMetersFoundSoFar)
{
    sim_.SetBus({2, 12});
    // The hook runs when request 10 has reached the simulator, so address 10 is still in the log
    // while meter 12 is never asked. Meter 2 has answered by then, but diameters wait for the end
    // of the addresses, so its diameter text is still a single space.
    sim_.OnRequest(SerialRequestOf(10), [this] { scan_.Stop(); });
    const LineScanResult result = Scan();
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.failure, ReadFailure::None);
    // No diameter asked after the stop.
    const QList<Found> expected{{2, "20002", " "}};
    EXPECT_EQ(FoundIn(result), expected);
    EXPECT_EQ(sim_.Requests(), SerialRequests(1, 10));
}

TEST_F(LineScanTest, AMissingPortFailsWithThePortsMessage)
{
    const LineScanResult result = scan_.Run({ParseLineAddress(QStringLiteral("/dev/no-such-port")), DirectLink(), 1, -1});
    EXPECT_EQ(result.failure, ReadFailure::PortFailed);
    EXPECT_TRUE(result.meters.isEmpty());
    EXPECT_FALSE(result.FailureText().isEmpty());
}

TEST_F(LineScanTest, AModemThatDoesNotConnectAsksNoMeter)
{
    sim_.SetModem(true);
    sim_.SetDialDelay(0);
    sim_.SetDialAnswer("NO CARRIER");
    const LineScanResult result =
        scan_.Run({ParseLineAddress(OwnPortPath(sim_.PortPath())), LinkChoiceOf(QStringLiteral("101")), 1, -1});
    EXPECT_EQ(result.failure, ReadFailure::ModemNotConnected);
    // Only modem commands may reach the line: a meter request among them would show that the scan
    // went on without a connection.
    for (const QByteArray& request : sim_.Requests())
        EXPECT_TRUE(request.startsWith("AT")) << request.toHex(' ').toStdString();
}

} // namespace
