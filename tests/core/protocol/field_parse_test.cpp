/*
 * Checks how fixed-width text fields become numbers, with one table of inputs for each parser. The
 * parsers differ in how they refuse a field: ParseStrictNumber raises a ConversionError,
 * StrictNumberOf and ParseNumberWithoutTrailingSpaces give an empty optional, and
 * ParseNumberOrZero and ParseHoursMinutes fall back to zero. A zero byte ends the text of a
 * number, so fields that hold one are built with an explicit size.
 */
#include "protocol/field_parse.h"
#include "qlm_error.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Fields as they come from the reply: 8 bytes, zero bytes included.
QString F(const char* bytes, int size = -1)
{
    // strlen stops at the first zero byte, so a literal with zero bytes inside needs its size
    // given; fromLatin1 with a size keeps them in the string.
    return QString::fromLatin1(bytes, size < 0 ? qsizetype(std::strlen(bytes)) : size);
}

} // namespace

TEST(StrictNumber, AcceptedForms)
{
    // A point without digits counts as 0, and underflow gives 0, not an error. What follows the
    // zero byte is not looked at: "12 \0abc!" is 12.
    const struct {
        QString field;
        double value;
    } cases[] = {
        {F("   12345"), 12345},    {F("12345   "), 12345},   {F(" +12.5  "), 12.5},    {F("-0.5"), -0.5},
        {F("1.5E3"), 1500},        {F("2e-2"), 0.02},        {F("1E+2"), 100},         {F(".5"), 0.5},
        {F("5."), 5},              {F("."), 0},              {F("-."), 0},             {F("00012.50"), 12.5},
        {F("12\0\0\0\0\0\0", 8), 12}, {F("12 \0abc!", 8), 12}, {F("1e-999"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        EXPECT_DOUBLE_EQ(ParseStrictNumber(c.field), c.value);
        EXPECT_EQ(StrictNumberOf(c.field), ParseStrictNumber(c.field));
    }
}

TEST(StrictNumber, RejectedFormsRaiseAConversionError)
{
    // Overflow is refused although underflow is not. Tab, CR and LF do not count as padding the
    // way spaces do, and "\0 12" is cut to an empty text.
    const QString cases[] = {
        F(""),     F("        "), F("12a45678"), F("1,5"),   F("1.2.3"), F("E5"),   F("1E"),
        F("1E+"),  F("+"),        F("-"),        F("++1"),   F("1 2"),   F("\t12"), F("0x1A"),
        F("1e999"), F("inf"),     F("nan"),      F("\0 12", 4), F("12\r\n"), F("1e 5"),
    };
    for (const QString& field : cases) {
        SCOPED_TRACE(field.toStdString());
        EXPECT_THROW(ParseStrictNumber(field), ConversionError);
        EXPECT_EQ(StrictNumberOf(field), std::nullopt); // the same form, no error
    }
}

TEST(StrictNumber, TheMessageNamesTheTextUpToItsZeroByte)
{
    try {
        ParseStrictNumber(F("12a\0\0\0\0\0", 8));
        FAIL() << "no error";
    } catch (const ConversionError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("\"12a\" не является числом"));
    }
}

TEST(NumberOrZero, Cases)
{
    // The limits are those of a float: 3.5e38 lies beyond the largest, about 3.4e38, and gives 0,
    // and 1e-50 is too small for one. The result does not tell a refused field from a true zero.
    const struct {
        QString field;
        float value;
    } cases[] = {
        {F("1234.567"), 1234.567f}, {F("12345.68"), 12345.68f}, {F(" 1.5e38 "), 1.5e38f}, {F("-2.25"), -2.25f},
        {F("12 \0\0\0\0\0", 8), 12.0f}, {F("7\0garbag", 8), 7.0f}, {F("3.5e38"), 0.0f},   {F("-3.5e38"), 0.0f},
        {F("1e-50"), 0.0f},        {F("12a45678"), 0.0f},       {F(""), 0.0f},           {F("\0\0\0\0", 4), 0.0f},
        {F("1 2"), 0.0f},          {F("1,5"), 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        EXPECT_EQ(ParseNumberOrZero(c.field), c.value);
    }
}

TEST(NumberWithoutTrailingSpaces, Cases)
{
    // Zero bytes are dropped before the last character is checked: "  12.5\0\0" passes, while "
    // 12.5 \0" still ends in a space and is refused.
    const struct {
        QString field;
        bool accepted;
        double value;
    } cases[] = {
        {F("   12.5"), true, 12.5},         {F("  12.5\0\0", 8), true, 12.5}, {F("-1e3"), true, -1000},
        {F("00123.45"), true, 123.45},      {F("12.5 "), false, 0},           {F(" 12.5 \0", 7), false, 0},
        {F("12.5    "), false, 0},          {F(""), false, 0},                {F("   "), false, 0},
        {F("00123:45"), false, 0},          {F("1e999"), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        const auto value = ParseNumberWithoutTrailingSpaces(c.field);
        EXPECT_EQ(value.has_value(), c.accepted);
        if (value && c.accepted) {
            EXPECT_DOUBLE_EQ(*value, c.value);
        }
    }
}

TEST(HoursMinutes, Cases)
{
    // Minutes take at most two characters behind the colon, so "123:456" gives 45 and " 12: 05"
    // gives " 0". Hours are cut at their own zero byte: "1\0" "2:45" is 1 hour 45. A refused field
    // gives "0" for both texts, even if one part was a number. Two literals are split because \02
    // and \012 would be read as octal escapes.
    const struct {
        QString field;
        const char* hoursText;
        const char* minutesText;
        int hours;
        int minutes;
    } cases[] = {
        {F("00123:45"), "00123", "45", 123, 45},
        {F("00125:00"), "00125", "00", 125, 0},
        {F("  123:4\0", 8), "  123", "4", 123, 4},
        {F("123:456"), "123", "45", 123, 45},
        {F("+5:07"), "+5", "07", 5, 7},
        {F("-1:30"), "-1", "30", -1, 30},
        {F(" 12: 05"), " 12", " 0", 12, 0},
        {F("12345678"), "0", "0", 0, 0},
        {F(":45"), "0", "0", 0, 0},
        {F("12:ab"), "0", "0", 0, 0},
        {F("12:"), "0", "0", 0, 0},
        {F("1:2:3"), "0", "0", 0, 0},
        {F("12\0:30\0\0", 8), "12", "30", 12, 30},
        {F("1\0" "2:45\0\0", 8), "1", "45", 1, 45},
        {F("\0" "12:30\0\0", 8), "0", "0", 0, 0},
        {F("1 2:30"), "0", "0", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        const HoursMinutes result = ParseHoursMinutes(c.field);
        EXPECT_EQ(result.hoursText, QString::fromLatin1(c.hoursText));
        EXPECT_EQ(result.minutesText, QString::fromLatin1(c.minutesText));
        EXPECT_EQ(result.hours, c.hours);
        EXPECT_EQ(result.minutes, c.minutes);
    }
}
