#include "protocol/reply_field.h"
#include "qt_printers.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <array>

namespace {

// A 255-byte buffer as the exchange leaves it: zero where nothing was ever
// written.
std::array<std::uint8_t, 255> Buffer(const QByteArray& written, std::uint8_t fill = 0)
{
    std::array<std::uint8_t, 255> buffer;
    buffer.fill(fill);
    std::copy(written.begin(), written.end(), buffer.begin());
    return buffer;
}

QString Field(const char* bytes, int size)
{
    return QString::fromLatin1(bytes, size);
}

} // namespace

TEST(ReplyField, Cases)
{
    const struct {
        const char* name;
        std::array<std::uint8_t, 255> buffer;
        int meterNumber;
        int pos;           // 0: not found
        QString text;
    } cases[] = {
        {"an answer", Buffer(QByteArray("\x01" "   12345" "\r\n")), 1, 1, QStringLiteral("   12345")},
        {"nothing arrived: only the request is there", Buffer(QByteArray("\x80\xfa\x4e")), 1, 0, {}},
        {"another meter's answer", Buffer(QByteArray("\x02" "   12345" "\r\n")), 1, 0, {}},
        {"an earlier reply's address byte further on in the first 18 bytes",
         Buffer(QByteArray("\x80\xfa\x4e" "5.0\r\n" "\x01" "   777.5" "\r")), 1, 9, QStringLiteral("   777.5")},
        {"a short reply completed by an earlier reply's bytes",
         Buffer(QByteArray("\x01" " 12" "  50.0\r\n")), 1, 1, QStringLiteral(" 12  50.")},
        {"a short reply completed by zero bytes", Buffer(QByteArray("\x01" "12")), 1, 1, Field("12\0\0\0\0\0\0", 8)},
        {"a late reply comes first", Buffer(QByteArray("\x01" "    50.0\r\n" "\x01" " 12345.")), 1, 1,
         QStringLiteral("    50.0")},
        {"noise before the address byte", Buffer(QByteArray("\xff\x55\xaa\x01" "1234.567\r\n")), 1, 4,
         QStringLiteral("1234.567")},
        {"meter number 0 stops at the first zero byte", Buffer(QByteArray("\x7f\xfa\x4e")), 0, 4, Field("\0\0\0\0\0\0\0\0", 8)},
        {"only the low 8 bits of the meter number", Buffer(QByteArray("\x80\xfa\x4e\x05" "00012:30")), 261, 4,
         QStringLiteral("00012:30")},
        {"bytes above 0x7f come through as Latin-1", Buffer(QByteArray("\x1f" "12\xe9\xff" "5678")), 31, 1,
         QStringLiteral("12\u00e9\u00ff5678")},
        {"an address byte in the last place gives what is left", Buffer(QByteArray(), 0xff), 255, 1,
         Field("\xff\xff\xff\xff\xff\xff\xff\xff", 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto match = FindReplyField(c.buffer, c.meterNumber);
        if (c.pos == 0) {
            EXPECT_FALSE(match.has_value());
            continue;
        }
        ASSERT_TRUE(match.has_value());
        EXPECT_EQ(match->pos, c.pos);
        EXPECT_EQ(match->text, c.text);
    }
}

TEST(ReplyField, SearchesExactly255BytesAndCutsTheFieldAtTheirEnd)
{
    std::array<std::uint8_t, 300> buffer;
    buffer.fill(0xff);
    buffer[254] = 0x01; // position 255
    buffer[255] = 0x02; // beyond the searched bytes
    const auto last = FindReplyField(buffer, 1);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->pos, 255);
    EXPECT_EQ(last->text, QString());
    EXPECT_FALSE(FindReplyField(buffer, 2).has_value());
}
