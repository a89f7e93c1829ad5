#include "protocol/reply_field.h"

#include <algorithm>

namespace {
constexpr std::size_t kSearchedBytes = 255;
constexpr std::size_t kFieldBytes = 8;
} // namespace

std::optional<ReplyFieldMatch> FindReplyField(std::span<const std::uint8_t> buffer, int meterNumber)
{
    const auto searched = buffer.first(std::min(buffer.size(), kSearchedBytes));
    const auto wanted = std::uint8_t(unsigned(meterNumber) & 0xFFu);
    const auto found = std::find(searched.begin(), searched.end(), wanted);
    if (found == searched.end())
        return std::nullopt;
    const std::size_t index = std::size_t(found - searched.begin());
    // The searched bytes are all there is: a field that would run past them
    // is cut there.
    const std::size_t length = std::min(kFieldBytes, searched.size() - index - 1);
    const auto* field = reinterpret_cast<const char*>(searched.data() + index + 1);
    return ReplyFieldMatch{int(index) + 1, QString::fromLatin1(field, qsizetype(length))};
}
