/*
 * Compares the exact bytes of the meter requests and the modem commands with hex text, and for a
 * meter request also the reply length it carries. Meter and Modem bring both kinds into one
 * FrameCase, so that one loop checks them. AddressByteOf, which turns a meter number into an
 * address byte, is checked on its own.
 */
#include "protocol/request_frames.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

struct FrameCase {
    const char* name;
    QByteArray bytes;
    int replyBytes;
    const char* hex;
    int expectedReplyBytes; // modem strings: 0, read back by the flow's own rule
};

FrameCase Meter(const char* name, const MeterRequest& request, const char* hex, int expectedReplyBytes)
{
    return {name, request.bytes, request.replyBytes, hex, expectedReplyBytes};
}

// Both lengths are 0, so the length check in the loop holds of itself for a modem string.
FrameCase Modem(const char* name, const QByteArray& bytes, const char* hex)
{
    return {name, bytes, 0, hex, 0};
}

} // namespace

TEST(RequestFrames, EveryRequestAndModemString)
{
    // The digits are given as character codes and go into the frame unchanged: 7008 is sent as 37
    // 30 30 38.
    const std::array<int, 4> digits7008{0x37, 0x30, 0x30, 0x38};
    const std::array<int, 4> digits0744{0x30, 0x37, 0x34, 0x34};
    // The first argument of a meter request is the finished address byte, not the meter number. A
    // reading is asked for by 0x30 plus its index, so reading 6 ends in 36. A dial string is ATDT,
    // the number with its signs unchanged, and a CR; the escape has no CR.
    const FrameCase cases[] = {
        Meter("serial number", SerialNumberRequest(0x80), "80fa4e", 18),
        Meter("diameter", DiameterRequest(0x9e), "9efa37", 18),
        Meter("archive state", ArchiveStateRequest(0x80), "80f530303030", 15),
        Meter("position 7008", PositionRequest(0x81, digits7008), "81f537303038", 15),
        Meter("position 0744", PositionRequest(0x80, digits0744), "80f530373434", 15),
        Meter("volume forward", VolumeRequest(0x80, true), "80fa51", 12),
        Meter("volume reverse", VolumeRequest(0x80, false), "80fa71", 12),
        Meter("time forward", OperatingTimeRequest(0x80, true), "80fa54", 12),
        Meter("time reverse", OperatingTimeRequest(0x80, false), "80fa74", 12),
        Meter("reading 0", ReadingRequest(0x80, 0), "80fa30", 18),
        Meter("reading 1", ReadingRequest(0x80, 1), "80fa31", 18),
        Meter("reading 3", ReadingRequest(0x80, 3), "80fa33", 18),
        Meter("reading 4", ReadingRequest(0x80, 4), "80fa34", 18),
        Meter("reading 6", ReadingRequest(0x8a, 6), "8afa36", 18),
        Modem("dial, 12 characters", DialCommand(QStringLiteral("+79161234567")),
              "415444542b3739313631323334353637" "0d"),
        Modem("dial, 11 characters: no zero byte", DialCommand(QStringLiteral("89161234567")),
              "4154445438393136313233343536370d"),
        Modem("dial, 3 characters", DialCommand(QStringLiteral("101")), "41544454313031" "0d"),
        Modem("dial, the dialling signs", DialCommand(QStringLiteral("*99#,W1P2T3")),
              "415444542a3939232c5731503254330d"),
        Modem("escape", EscapeCommand(), "2b2b2b"),
        Modem("hang up", HangUpCommand(), "4154480d"),
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.bytes, QByteArray::fromHex(c.hex));
        EXPECT_EQ(c.replyBytes, c.expectedReplyBytes);
    }
}

TEST(RequestFrames, AddressByteIsTheNumberPlus127InEightBits)
{
    // 200 + 127 = 327, and 327 - 256 = 71 = 0x47. 129 gives 256 and -127 gives 0, so both share
    // the byte 0x00.
    const struct {
        int meterNumber;
        int addressByte;
    } cases[] = {{1, 0x80}, {2, 0x81}, {31, 0x9e}, {0, 0x7f}, {129, 0x00}, {200, 0x47}, {-1, 0x7e}, {-127, 0x00}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meterNumber);
        EXPECT_EQ(AddressByteOf(c.meterNumber), c.addressByte);
    }
}
