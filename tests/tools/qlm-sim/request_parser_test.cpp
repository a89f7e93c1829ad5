/*
 * Checks how RequestParser cuts a byte stream into meter requests, modem strings and junk. Each
 * case feeds its chunks through one parser, collects the pieces that come out and compares their
 * kinds and bytes, in order, with the expected list.
 */
#include "qt_printers.h"
#include "request_parser.h"

#include <gtest/gtest.h>

namespace {

using Kind = RequestParser::Kind;

struct Piece {
    Kind kind;
    QByteArray bytes;
    bool operator==(const Piece& other) const { return kind == other.kind && bytes == other.bytes; }
};

// GoogleTest finds this through the namespace of Piece, so the two must stay together. Bytes show
// as hex: "\x80\xfaN" prints as 80 fa 4e.
void PrintTo(const Piece& piece, std::ostream* out)
{
    *out << int(piece.kind) << ":" << piece.bytes.toHex(' ').toStdString();
}

// Feeds the chunks one after another and takes every whole piece as soon as
// it is there.
std::vector<Piece> Parse(std::initializer_list<QByteArray> chunks)
{
    // One parser serves all chunks of a call, so a request begun in one chunk can be completed by
    // a later one.
    RequestParser parser;
    std::vector<Piece> pieces;
    for (const QByteArray& chunk : chunks) {
        parser.Feed(chunk);
        while (const auto piece = parser.Next())
            pieces.push_back({piece->kind, piece->bytes});
    }
    return pieces;
}

} // namespace

TEST(RequestParser, Cases)
{
    // Some literals are split because a hex escape takes in every hex digit after it: "\xf5"
    // "7008" must not be joined. Strings with a zero byte give their length, 9 or 10, as they
    // would otherwise end at the zero.
    const struct {
        const char* name;
        std::vector<Piece> pieces;
        std::vector<Piece> expected;
    } cases[] = {
        {"back-to-back requests", Parse({QByteArray("\x80\xfaN\x80\xf5" "7008\x9e\xfa" "7")}),
         {{Kind::MeterRequest, "\x80\xfaN"}, {Kind::MeterRequest, "\x80\xf5" "7008"}, {Kind::MeterRequest, "\x9e\xfa" "7"}}},
        {"a request in pieces", Parse({"\x80", "\xf5" "70", "08"}), {{Kind::MeterRequest, "\x80\xf5" "7008"}}},
        {"an address byte without a class is junk", Parse({"\x80\x81\xfaN"}),
         {{Kind::Junk, "\x80"}, {Kind::MeterRequest, "\x81\xfaN"}}},
        {"modem strings", Parse({"+++ATH\r"}), {{Kind::Escape, "+++"}, {Kind::AtCommand, "ATH\r"}}},
        {"a dial with any byte before its CR", Parse({QByteArray("ATDT8\x80\xfa\0" "1", 9), "\r\x80\xfaN"}),
         {{Kind::AtCommand, QByteArray("ATDT8\x80\xfa\0" "1\r", 10)}, {Kind::MeterRequest, "\x80\xfaN"}}},
        {"junk runs up to what can start a request", Parse({"junk\r\n+x\x80\xfaQ"}),
         {{Kind::Junk, "junk\r\n"}, {Kind::Junk, "+"}, {Kind::Junk, "x"}, {Kind::MeterRequest, "\x80\xfaQ"}}},
        {"an A that starts no command", Parse({"AB\x80\xfaT"}),
         {{Kind::Junk, "A"}, {Kind::Junk, "B"}, {Kind::MeterRequest, "\x80\xfaT"}}},
        {"an unfinished request waits", Parse({"\x80\xf5" "70"}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A mismatch does not stop the loop, so the remaining cases still run.
        EXPECT_EQ(c.pieces, c.expected);
    }
}
