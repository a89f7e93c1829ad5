/*
 * Checks the search for one meter's 8-byte field in the raw bytes that arrived. FindReplyField
 * looks for the low 8 bits of the meter number, takes the 8 bytes behind it as the field, and
 * moves on to the next such byte when they hold a control byte or do not give what FieldNeed asks
 * for. The control-byte rule lets it step over a line end or a short reply that happens to match.
 */
#include "protocol/reply_field.h"
#include "qt_printers.h"

#include <QByteArray>
#include <gtest/gtest.h>

// The bytes are all that arrived for one request; nothing else is searched.
TEST(ReplyField, Cases)
{
    // In the row with a short reply before a whole one, the first \x01 is followed by " 12\x01
    // 123"; the inner \x01 is a control byte, so the search goes on to index 4 and the field
    // starts at 5. "1e39" passes as a Number but not as a Volume, which must fit a float. The
    // address byte is a literal of its own because \x takes in as many hex digits as follow.
    const struct {
        const char* name;
        QByteArray arrived;
        int meterNumber;
        FieldNeed need;
        // The position is that of the field's first byte, behind its address byte, so a match is
        // at least 1 and 0 is free to mean none.
        int pos; // 0: unanswered
        QString text;
    } cases[] = {
        {"an answer", QByteArray("\x01" "   12345" "\r\n"), 1, FieldNeed::Any, 1, QStringLiteral("   12345")},
        {"nothing arrived", QByteArray(), 1, FieldNeed::Any, 0, {}},
        {"another meter's answer", QByteArray("\x02" "   12345" "\r\n"), 1, FieldNeed::Any, 0, {}},
        {"a short reply is no answer", QByteArray("\x01" " 1234"), 1, FieldNeed::Any, 0, {}},
        {"a short reply with its line end is no answer", QByteArray("\x01" " 12" "\r\n"), 1, FieldNeed::Any, 0, {}},
        {"a short reply before a whole one: the whole one",
         QByteArray("\x01" " 12" "\x01" " 12345.0" "\r\n"), 1, FieldNeed::Any, 5, QStringLiteral(" 12345.0")},
        {"the first of two whole answers", QByteArray("\x01" "    50.0\r\n" "\x01" " 12345.0"), 1, FieldNeed::Any, 1,
         QStringLiteral("    50.0")},
        {"noise before the address byte", QByteArray("\xff\xff\xff\xff\x01" "1234.567\r\n"), 1, FieldNeed::Volume, 5,
         QStringLiteral("1234.567")},
        {"a CR before the answer is no address at address 13", QByteArray("\r" "\r" "     0.0" "\r\n"), 13,
         FieldNeed::Any, 2, QStringLiteral("     0.0")},
        {"the LF of a modem line before the answer at address 10", QByteArray("\n" "\n" " 12345.0" "\r\n"), 10,
         FieldNeed::Number, 2, QStringLiteral(" 12345.0")},
        {"a CR LF alone at address 13 or 10", QByteArray("\r\n"), 10, FieldNeed::Any, 0, {}},
        {"zero bytes in the field", QByteArray("\x01" "12\0\0\0\0\0\0" "\r\n", 11), 1, FieldNeed::Any, 0, {}},
        {"a C1 control in the field", QByteArray("\x01" "12\x85" "45.00" "\r\n"), 1, FieldNeed::Any, 0, {}},
        {"DEL in the field", QByteArray("\x01" "12\x7f" "45.00" "\r\n"), 1, FieldNeed::Any, 0, {}},
        {"Latin-1 letters pass when no number is needed", QByteArray("\x1f" "12\xe9\xff" "5678"), 31, FieldNeed::Any,
         1, QStringLiteral("12\u00e9\u00ff5678")},
        {"only the low 8 bits of the meter number", QByteArray("\x80\xfa\x4e\x05" "00012:30"), 261,
         FieldNeed::HoursMinutes, 4, QStringLiteral("00012:30")},
        {"the request's own echo is skipped", QByteArray("\x80\xfa\x51" "\x01" " 123.456" "\r\n"), 1, FieldNeed::Volume,
         4, QStringLiteral(" 123.456")},
        {"a volume that is no number", QByteArray("\x01" "  1a0.00" "\r\n"), 1, FieldNeed::Volume, 0, {}},
        {"a volume that is no number, then one that is",
         QByteArray("\x01" "  1a0.00" "\r\n" "\x01" "  120.00" "\r\n"), 1, FieldNeed::Volume, 12,
         QStringLiteral("  120.00")},
        {"a volume beyond a float", QByteArray("\x01" "1e39    " "\r\n"), 1, FieldNeed::Volume, 0, {}},
        {"the same as a number", QByteArray("\x01" "1e39    " "\r\n"), 1, FieldNeed::Number, 1,
         QStringLiteral("1e39    ")},
        {"a serial number that is no number", QByteArray("\x01" "12a45678" "\r\n"), 1, FieldNeed::Number, 0, {}},
        {"a number is no operating time", QByteArray("\x01" " 12345.0" "\r\n"), 1, FieldNeed::HoursMinutes, 0, {}},
        {"minutes cut short", QByteArray("\x01" "00123:4 " "\r\n"), 1, FieldNeed::HoursMinutes, 0, {}},
        {"minutes past the hour", QByteArray("\x01" "00123:75" "\r\n"), 1, FieldNeed::HoursMinutes, 0, {}},
        {"hours with a letter", QByteArray("\x01" "0012a:45" "\r\n"), 1, FieldNeed::HoursMinutes, 0, {}},
        {"an operating time", QByteArray("\x01" "00123:45" "\r\n"), 1, FieldNeed::HoursMinutes, 1,
         QStringLiteral("00123:45")},
        {"meter number 0 is the zero byte", QByteArray("\x7f\xfa\x4e" "\0" "    12.5", 12), 0, FieldNeed::Number, 4,
         QStringLiteral("    12.5")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto match = FindReplyField(c.arrived, c.meterNumber, c.need);
        if (c.pos == 0) {
            // The text is read only if the check fails, that is when there is a match to print.
            EXPECT_FALSE(match.has_value()) << match->text.toStdString();
            continue;
        }
        // ASSERT leaves the test here, before an empty optional would be dereferenced.
        ASSERT_TRUE(match.has_value());
        EXPECT_EQ(match->pos, c.pos);
        EXPECT_EQ(match->text, c.text);
    }
}

TEST(ReplyField, ControlBytesAreC0DelAndC1)
{
    // A char may be signed, so codes from 128 on can arrive as negative values; 0x80 to 0x9F must
    // still count as control and 0xA0 must not.
    for (int code = 0; code < 256; ++code) {
        const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
        EXPECT_EQ(IsControlByte(char(code)), control) << code;
    }
}

TEST(ReplyField, AFieldThatRunsPastWhatArrivedIsNoAnswer)
{
    // The filler '5' is 0x35, neither the address byte nor a control byte, so the one \x01 is the
    // sole candidate and the bytes left behind it decide.
    QByteArray arrived(300, '5');
    arrived[291] = '\x01'; // 8 bytes follow: a field
    EXPECT_EQ(FindReplyField(arrived, 1)->pos, 292);
    arrived[291] = '5';
    arrived[292] = '\x01'; // 7 bytes follow
    EXPECT_FALSE(FindReplyField(arrived, 1).has_value());
}
