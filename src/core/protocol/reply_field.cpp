#include "protocol/reply_field.h"

#include "protocol/field_parse.h"

#include <algorithm>

namespace {
constexpr qsizetype kFieldBytes = 8;
} // namespace

bool IsControlByte(char byte)
{
    const auto code = static_cast<unsigned char>(byte);
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

bool FieldMeets(QStringView field, FieldNeed need)
{
    switch (need) {
    case FieldNeed::Any:
        return true;
    case FieldNeed::Number:
        return StrictNumberOf(field).has_value();
    case FieldNeed::Volume:
        return VolumeOf(field).has_value();
    case FieldNeed::HoursMinutes: {
        // The meter's minutes are two digits of an hour: anything else is a
        // spoiled field, though the table's own parse would take it.
        const std::optional<HoursMinutes> time = HoursMinutesOf(field);
        return time && time->hours >= 0 && time->minutesText.size() == 2 && time->minutesText[0].isDigit()
               && time->minutesText[1].isDigit() && time->minutes < 60;
    }
    }
    return false;
}

std::optional<ReplyFieldMatch> FindReplyField(QByteArrayView arrived, int meterNumber, FieldNeed need)
{
    const char number = char(unsigned(meterNumber) & 0xFFu);
    for (qsizetype at = arrived.indexOf(number); at >= 0; at = arrived.indexOf(number, at + 1)) {
        if (arrived.size() - at - 1 < kFieldBytes)
            return std::nullopt; // no later address byte can have a whole field either
        const QByteArrayView field = arrived.sliced(at + 1, kFieldBytes);
        if (std::any_of(field.begin(), field.end(), IsControlByte))
            continue;
        const QString text = QString::fromLatin1(field);
        if (FieldMeets(text, need))
            return ReplyFieldMatch{int(at) + 1, text};
    }
    return std::nullopt;
}
