#pragma once

#include <QByteArray>

#include <optional>

// Cuts the bytes a program sends into requests. Requests carry no
// terminator, so they are told apart by their structure: a meter request is
// an address byte (0x80 or above), then 0xFA and one byte or 0xF5 and four;
// a modem command is "AT" up to CR (anything may stand before the CR, a zero
// byte too) or "+++". Anything else is junk, kept as its own piece.
class RequestParser {
public:
    enum class Kind { MeterRequest, AtCommand, Escape, Junk };
    struct Piece {
        Kind kind;
        QByteArray bytes;
    };

    void Feed(const QByteArray& bytes) { pending_.append(bytes); }
    // The next whole piece, or nothing until more bytes come.
    std::optional<Piece> Next();

private:
    QByteArray pending_;
};
