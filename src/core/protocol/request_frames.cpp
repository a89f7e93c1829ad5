/*
 * Builds the bytes of meter requests and modem commands; sending them is left to the caller. A
 * meter request takes the byte from AddressByteOf, gets its class byte and argument in
 * ValueRequest or ArchiveRequest, and carries the reply length and the kind of answer it needs.
 * PositionRequest has to go before VolumeRequest and OperatingTimeRequest, which carry no index
 * and ask for whichever record the meter stands on.
 */
#include "protocol/request_frames.h"

#include "protocol/dial_text.h"

#include <QList>

namespace {

constexpr char kValueClass = char(0xFA);
constexpr char kArchiveClass = char(0xF5);
constexpr int kValueReplyBytes = 18;
constexpr int kArchiveReplyBytes = 15;
constexpr int kRecordReplyBytes = 12;

MeterRequest ArchiveRequest(std::uint8_t addressByte, const std::array<char, 4>& digits, FieldNeed need)
{
    QByteArray bytes;
    // The explicit length 4 keeps a zero byte among the digits.
    bytes.append(char(addressByte)).append(kArchiveClass).append(digits.data(), 4);
    return {bytes, kArchiveReplyBytes, need};
}

MeterRequest Needing(MeterRequest request, FieldNeed need)
{
    request.need = need;
    return request;
}

} // namespace

std::uint8_t AddressByteOf(int meterNumber)
{
    // Unsigned arithmetic wraps and the cast keeps the low 8 bits: 200 + 127 = 327 gives 0x47.
    return std::uint8_t(unsigned(meterNumber) + 127u);
}

MeterRequest ValueRequest(std::uint8_t addressByte, char argument, int replyBytes)
{
    QByteArray bytes;
    bytes.append(char(addressByte)).append(kValueClass).append(argument);
    // The need stays at its default, Any; requests that need more go through Needing.
    return {bytes, replyBytes};
}

MeterRequest SerialNumberRequest(std::uint8_t addressByte)
{
    return Needing(ValueRequest(addressByte, 'N', kValueReplyBytes), FieldNeed::Number);
}

MeterRequest DiameterRequest(std::uint8_t addressByte)
{
    return Needing(ValueRequest(addressByte, '7', kValueReplyBytes), FieldNeed::Number);
}

MeterRequest ArchiveStateRequest(std::uint8_t addressByte)
{
    return ArchiveRequest(addressByte, {'0', '0', '0', '0'}, FieldNeed::Number);
}

MeterRequest PositionRequest(std::uint8_t addressByte, const std::array<int, 4>& indexDigits)
{
    // The entries are character codes, not digit values: 48 goes out as '0', while 0 would go out
    // as a zero byte.
    return ArchiveRequest(addressByte, {char(indexDigits[0] & 0xFF), char(indexDigits[1] & 0xFF),
                                        char(indexDigits[2] & 0xFF), char(indexDigits[3] & 0xFF)},
                          FieldNeed::Any);
}

MeterRequest VolumeRequest(std::uint8_t addressByte, bool forward)
{
    return Needing(ValueRequest(addressByte, forward ? 'Q' : 'q', kRecordReplyBytes), FieldNeed::Volume);
}

MeterRequest OperatingTimeRequest(std::uint8_t addressByte, bool forward)
{
    return Needing(ValueRequest(addressByte, forward ? 'T' : 't', kRecordReplyBytes), FieldNeed::HoursMinutes);
}

MeterRequest ReadingRequest(std::uint8_t addressByte, int index)
{
    return ValueRequest(addressByte, char('0' + index), kValueReplyBytes);
}

QByteArray DialCommand(const QString& number)
{
    // A release build drops this check, so the caller must keep to the length.
    Q_ASSERT(number.size() <= DialNumberLength);
    return QByteArray("ATDT").append(number.toLatin1()).append('\r');
}

QByteArray EscapeCommand()
{
    return QByteArrayLiteral("+++");
}

QByteArray HangUpCommand()
{
    return QByteArrayLiteral("ATH\r");
}
