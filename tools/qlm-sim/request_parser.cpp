/*
 * Splits a byte stream into requests: the first buffered byte picks a branch, which either cuts a
 * piece off the front or returns nothing and leaves the bytes for the next Feed. One Feed can
 * bring several pieces, so a caller has to repeat Next until it returns nothing.
 */
#include "request_parser.h"

namespace {

constexpr unsigned char kFirstAddressByte = 0x80;
constexpr char kValueClass = char(0xFA);
constexpr char kArchiveClass = char(0xF5);
// An "AT" with no CR this far on was no command.
constexpr qsizetype kLongestAtCommand = 64;

// Has to name the same first bytes as the branches of Next; one left out here would be swallowed
// by a junk run.
bool CanStartPiece(char byte)
{
    return static_cast<unsigned char>(byte) >= kFirstAddressByte || byte == '+' || byte == 'A';
}

} // namespace

std::optional<RequestParser::Piece> RequestParser::Next()
{
    if (pending_.isEmpty())
        return std::nullopt;
    const auto take = [this](Kind kind, qsizetype length) {
        Piece piece{kind, pending_.left(length)};
        pending_.remove(0, length);
        return piece;
    };
    const char first = pending_[0];
    if (static_cast<unsigned char>(first) >= kFirstAddressByte) {
        if (pending_.size() < 2)
            return std::nullopt;
        const qsizetype length = pending_[1] == kValueClass ? 3 : pending_[1] == kArchiveClass ? 6 : 0;
        // Only one byte goes as junk: in 81 81 FA 4E the second 81 is tried again as an address,
        // and the request survives.
        if (length == 0)
            return take(Kind::Junk, 1);
        if (pending_.size() < length)
            return std::nullopt;
        return take(Kind::MeterRequest, length);
    }
    if (first == '+') {
        const QByteArray escape("+++");
        if (pending_.startsWith(escape))
            return take(Kind::Escape, 3);
        if (escape.startsWith(pending_))
            return std::nullopt;
        return take(Kind::Junk, 1);
    }
    if (first == 'A') {
        if (pending_.size() < 2)
            return std::nullopt;
        if (pending_[1] == 'T') {
            const qsizetype cr = pending_.indexOf('\r');
            if (cr >= 0)
                return take(Kind::AtCommand, cr + 1);
            // The CR is looked for first, so a longer command still counts when its CR is already
            // here.
            if (pending_.size() < kLongestAtCommand)
                return std::nullopt;
        }
        return take(Kind::Junk, 1);
    }
    qsizetype length = 1;
    while (length < pending_.size() && !CanStartPiece(pending_[length]))
        ++length;
    return take(Kind::Junk, length);
}
