// A modem's first packet on the listener: who it says it is, or why it is
// turned away.

#include "link/modem_registration.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using State = ModemRegistration::State;

// packet and rest are compared only for State::Registered, so the empty strings in Pending and
// Refused rows claim nothing about Packet() or Rest().
struct Case {
    const char* name;
    std::vector<QByteArray> reads;
    bool quiet; // the peer pauses after its reads
    const char* pattern;
    State state;
    const char* id;
    QByteArray packet;
    QByteArray rest;
};

} // namespace

TEST(ModemRegistrationTest, TheFirstPacketNamesTheModemOrIsRefused)
{
    // The table tests the length limit at its edge: 64 bytes and a line end register, while a 65th
    // byte refuses, whether it comes in the same read or the next.
    const QByteArray long64(64, 'x');
    const Case cases[] = {
        {"line end", {"356938035643809\r\n"}, false, "", State::Registered, "356938035643809",
         "356938035643809\r\n", ""},
        {"LF alone, meter bytes after it", {"PUMP7\n\x01\x02"}, false, "", State::Registered, "PUMP7", "PUMP7\n",
         "\x01\x02"},
        {"split over reads", {"35693", "8035", "643809\n"}, false, "", State::Registered, "356938035643809",
         "356938035643809\n", ""},
        {"CR waits for its LF", {"ID\r", "\nrest"}, false, "", State::Registered, "ID", "ID\r\n", "rest"},
        {"CR then other bytes", {"ID\r", "x"}, false, "", State::Registered, "ID", "ID\r", "x"},
        {"no line end: the pause ends it", {"IMEI12345"}, true, "", State::Registered, "IMEI12345", "IMEI12345",
         ""},
        {"no line end yet", {"IMEI12345"}, false, "", State::Pending, "", "", ""},
        {"blanks around", {"  A 1 \r\n"}, false, "", State::Registered, "A 1", "  A 1 \r\n", ""},
        {"64 bytes and a line end", {long64 + "\n"}, false, "", State::Registered, "", long64 + "\n", ""},
        {"65 bytes", {long64 + "y"}, false, "", State::Refused, "", "", ""},
        {"65 bytes then a line end", {long64, "y\n"}, false, "", State::Refused, "", "", ""},
        {"a flood", {QByteArray(100000, 'z')}, false, "", State::Refused, "", "", ""},
        {"empty line", {"\r\n"}, false, "", State::Refused, "", "", ""},
        {"blanks only", {"   \n"}, false, "", State::Refused, "", "", ""},
        {"nothing before the pause", {}, true, "", State::Refused, "", "", ""},
        {"pattern's group", {"REG;IMEI=356938035643809;V2\n"}, false, "IMEI=(\\d{15})", State::Registered,
         "356938035643809", "REG;IMEI=356938035643809;V2\n", ""},
        {"pattern without group", {"xx-4711-yy\n"}, false, "\\d+", State::Registered, "4711", "xx-4711-yy\n", ""},
        {"pattern not matching", {"hello\n"}, false, "^\\d+$", State::Refused, "", "", ""},
        {"pattern's group empty", {"id=\n"}, false, "id=(\\d*)", State::Refused, "", "", ""},
    };
    for (const Case& c : cases) {
        // With the empty pattern the trimmed line is the id. Otherwise it is the pattern's group,
        // or the whole match if there is no group: \d+ on xx-4711-yy gives 4711.
        ModemRegistration registration{QRegularExpression(QString::fromUtf8(c.pattern))};
        for (const QByteArray& read : c.reads)
            registration.Feed(read);
        // The pause ends a line that has no line end, so IMEI12345 registers with it and stays
        // Pending without it. With nothing fed before it, it refuses.
        if (c.quiet)
            registration.Quiet();
        EXPECT_EQ(registration.Current(), c.state) << c.name;
        if (c.state == State::Registered) {
            // An empty id in a Registered row stands for the 64 x bytes.
            const QString id = c.id[0] ? QString::fromUtf8(c.id) : QString::fromLatin1(long64);
            EXPECT_EQ(registration.Id(), id) << c.name;
            // Packet keeps the blanks and the line end that Id drops. Packet and rest together
            // give back the bytes fed: ID\r and \nrest come out as ID\r\n and rest.
            EXPECT_EQ(registration.Packet(), c.packet) << c.name;
            EXPECT_EQ(registration.Rest(), c.rest) << c.name;
        } else {
            // This holds for Pending too: bytes already fed do not show as an id before their line
            // has ended.
            EXPECT_TRUE(registration.Id().isEmpty()) << c.name;
        }
        // A refusal always says why.
        if (c.state == State::Refused) {
            EXPECT_FALSE(registration.Refusal().isEmpty()) << c.name;
        }
    }
}

TEST(ModemRegistrationTest, ALogLineShowsAPeersBytesPrintable)
{
    // The backslash is escaped as well, as \x5c, so the four typed characters \x01 and the single
    // byte 1 look different in a log.
    EXPECT_EQ(PrintableBytes("ab\x01\n\\\xff"), QStringLiteral("ab\\x01\\x0a\\x5c\\xff"));
}
