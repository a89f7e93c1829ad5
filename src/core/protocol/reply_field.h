#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <span>

// Where the answer stands in a reply: the 1-based position of the meter's
// own number among the bytes, and the 8 bytes after it as text, byte for
// byte (Latin-1), zero bytes included.
struct ReplyFieldMatch {
    int pos = 0;
    QString text;
};

// Searches the first 255 bytes of the buffer (zero bytes included) for the
// first byte equal to the low 8 bits of `meterNumber`. Nothing found means
// the meter has not answered. Whatever stands before that byte (noise, an
// echo, the request itself) and after the field is ignored.
std::optional<ReplyFieldMatch> FindReplyField(std::span<const std::uint8_t> buffer, int meterNumber);
