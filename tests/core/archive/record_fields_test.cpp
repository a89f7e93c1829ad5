/*
 * Checks how the fixed-width text fields of a reply become values: a volume as a float, an
 * operating time as hours and minutes. Both parsers take whatever bytes arrive and answer a
 * malformed field with zeros, never with a partly read value.
 */
#include "archive/record_fields.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

#include <clocale>

// A field of the reply, zero bytes included.
template <std::size_t N>
static QString Field(const char (&bytes)[N])
{
    // The explicit length keeps zero bytes inside the field, where a plain C string would end at
    // the first. N - 1 leaves out the terminator that the compiler adds to the literal.
    return QString::fromLatin1(bytes, N - 1);
}

// Spaces around the number are allowed, and a zero byte ends the field, so "-3" followed by a zero
// and other letters is -3. Anything else left over makes the whole field 0: "1.2.3" is not read as
// 1.2.
TEST(RecordFields, VolumeIsANumberOrZero)
{
    // The Russian locale writes decimals with a comma. A parser that followed it would stop at the
    // point in 12345.67 and accept "1,5", so the point must hold whatever the locale.
    std::setlocale(LC_ALL, "ru_RU.UTF-8");
    struct Case {
        QString field;
        float volume;
    } const cases[] = {
        {Field("12345.67"), 12345.67f},
        {Field(" 1.5e3  "), 1500.0f},
        {Field("+2.5\0\0\0\0"), 2.5f},
        {Field("-3\0garbl"), -3.0f},
        {Field("000017.5"), 17.5f},
        {Field(".5"), 0.5f},
        {Field("5."), 5.0f},
        {Field("."), 0.0f},
        {Field("1E-2"), 0.01f},
        {Field("3.4e38"), 3.4e38f},
        // Not a number, or beyond a 32-bit float: 0.
        {Field(""), 0.0f},
        {Field("\0\0\0\0\0\0\0\0"), 0.0f},
        {Field("   "), 0.0f},
        {Field("abc"), 0.0f},
        {Field("1,5"), 0.0f},
        {Field("1.2.3"), 0.0f},
        {Field("1 2"), 0.0f},
        {Field("1e"), 0.0f},
        {Field("e5"), 0.0f},
        {Field("-"), 0.0f},
        {Field("1e39"), 0.0f},
        {Field("-3.5e38"), 0.0f},
        {Field("00123:45"), 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VolumeFromField(c.field), c.volume) << c.field.toStdString();
    // The locale belongs to the whole process and would otherwise carry over into later tests.
    std::setlocale(LC_ALL, "C");
}

// The texts keep the field's own zeros and spaces, while the numbers are parsed from them. Minutes
// take at most two characters, so "3456" gives 34. One bad half spoils both: "12:ab" gives no
// hours either. A real zero time still differs from a bad field, by minutes "00" against "0".
TEST(RecordFields, OperatingTimeIsHoursColonMinutes)
{
    struct Case {
        QString field;
        const char* hoursText;
        const char* minutesText;
        int hours, minutes;
    } const cases[] = {
        {Field("00123:45"), "00123", "45", 123, 45},
        {Field("00125:00"), "00125", "00", 125, 0},
        {Field("   12:05"), "   12", "05", 12, 5},
        {Field("12345:6\0"), "12345", "6", 12345, 6},
        {Field("12:3456\0"), "12", "34", 12, 34},
        {Field("-5:30\0\0\0"), "-5", "30", -5, 30},
        {Field("0:00\0\0\0\0"), "0", "00", 0, 0},
        // Not a time: both texts "0".
        {Field("1234567:"), "0", "0", 0, 0},
        {Field("12345678"), "0", "0", 0, 0},
        {Field(":45\0\0\0\0\0"), "0", "0", 0, 0},
        {Field("ab:12\0\0\0"), "0", "0", 0, 0},
        {Field("12:ab\0\0\0"), "0", "0", 0, 0},
        {Field("12:4 \0\0\0"), "0", "0", 0, 0},
        {Field("\0\0\0\0\0\0\0\0"), "0", "0", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        const OperatingTime time = OperatingTimeFromField(c.field);
        EXPECT_EQ(time.hoursText, QString::fromLatin1(c.hoursText));
        EXPECT_EQ(time.minutesText, QString::fromLatin1(c.minutesText));
        EXPECT_EQ(time.hours, c.hours);
        EXPECT_EQ(time.minutes, c.minutes);
    }
}
