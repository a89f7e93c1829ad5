// The line's text from the port box or --port: a serial port, or a TCP
// connection to a converter with its host and port.

#include "link/line_address.h"

#include <gtest/gtest.h>

TEST(LineAddressTest, ATcpLineNamesItsHostAndPortAndAnythingElseIsASerialPort)
{
    struct Case {
        const char* text;
        LineAddress::Kind kind;
        const char* host;
        // 0 goes with an empty host for every line that is not TCP.
        int port;
    };
    const Case cases[] = {
        {"/dev/ttyUSB0", LineAddress::Kind::SerialPort, "", 0},
        {"COM2", LineAddress::Kind::SerialPort, "", 0},
        {"tcp://192.168.1.20:4001", LineAddress::Kind::Tcp, "192.168.1.20", 4001},
        {"tcp://converter.local:502", LineAddress::Kind::Tcp, "converter.local", 502},
        {"TCP://Host-7:1", LineAddress::Kind::Tcp, "Host-7", 1},
        {"tcp://[::1]:65535", LineAddress::Kind::Tcp, "::1", 65535},
        {"tcp://[fe80::1%eth0]:4001", LineAddress::Kind::Tcp, "fe80::1%eth0", 4001},
        {" tcp://10.0.0.1:23 ", LineAddress::Kind::Tcp, "10.0.0.1", 23},
        // Not a host and a port: kept as a name, which then fails to open.
        {"tcp://10.0.0.1", LineAddress::Kind::SerialPort, "", 0},
        {"tcp://10.0.0.1:0", LineAddress::Kind::SerialPort, "", 0},
        {"tcp://10.0.0.1:65536", LineAddress::Kind::SerialPort, "", 0},
        {"tcp://::1:4001", LineAddress::Kind::SerialPort, "", 0},
        {"tcp://:4001", LineAddress::Kind::SerialPort, "", 0},
        {"tcp://host:40a1", LineAddress::Kind::SerialPort, "", 0},
    };
    for (const Case& c : cases) {
        const LineAddress line = ParseLineAddress(QString::fromUtf8(c.text));
        EXPECT_EQ(line.kind, c.kind) << c.text;
        EXPECT_EQ(line.host, QString::fromUtf8(c.host)) << c.text;
        EXPECT_EQ(line.port, c.port) << c.text;
        EXPECT_EQ(line.Text(), QString::fromUtf8(c.text)) << c.text;
    }
}

// The prefix counts only at the start of the line, after any outer spaces, and in either case;
// "/dev/modem-id:1" therefore stays a serial port. What follows the first colon is the id, so
// "modem-id:a:b" gives "a:b". An empty id makes the line a serial port too.
TEST(LineAddressTest, AModemIdLineNamesTheRegistrationItWaitsFor)
{
    struct Case {
        const char* text;
        LineAddress::Kind kind;
        // Case and inner spaces are kept, as in "Pump 7"; empty for a line of another kind.
        const char* id;
    };
    const Case cases[] = {
        {"modem-id:356938035643809", LineAddress::Kind::ModemId, "356938035643809"},
        {"MODEM-ID:Pump 7", LineAddress::Kind::ModemId, "Pump 7"},
        {" modem-id:a:b ", LineAddress::Kind::ModemId, "a:b"},
        {"modem-id:", LineAddress::Kind::SerialPort, ""},
        {"modem-id", LineAddress::Kind::SerialPort, ""},
        {"/dev/modem-id:1", LineAddress::Kind::SerialPort, ""},
    };
    for (const Case& c : cases) {
        const LineAddress line = ParseLineAddress(QString::fromUtf8(c.text));
        EXPECT_EQ(line.kind, c.kind) << c.text;
        EXPECT_EQ(line.modemId, QString::fromUtf8(c.id)) << c.text;
        EXPECT_EQ(line.Text(), QString::fromUtf8(c.text)) << c.text;
    }
}
