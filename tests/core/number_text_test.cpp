/*
 * Checks the conversion between numbers and text: reading integers strictly, raising an error that
 * names the bad text, and formatting by the rules of printf whatever the locale is.
 */
#include "number_text.h"
#include "qlm_error.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

#include <clocale>

TEST(ParseInteger, AcceptsWhatWasTypedAndNothingElse)
{
    // Blanks and a sign may lead, but nothing may follow the digits. 2147483648 is one more than
    // an int holds and gives no value. The smallest int is written as a subtraction because its
    // digits alone do not fit an int.
    struct Case {
        const char* text;
        std::optional<int> value;
    } const cases[] = {
        {"1", 1},          {"31", 31},        {" 1234", 1234},        {"  -7", -7},  {"+5", 5},
        {"0", 0},          {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"", std::nullopt}, {" ", std::nullopt}, {"12 ", std::nullopt}, {"1a", std::nullopt},
        {"-", std::nullopt}, {"1.0", std::nullopt}, {"2147483648", std::nullopt}, {"0x1F", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseInteger(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(StrToInt, RaisesAConversionErrorNamingTheText)
{
    try {
        StrToInt(QStringLiteral("abc"));
        FAIL() << "no error";
    } catch (const ConversionError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("\"abc\""))) << error.message().toStdString();
    }
}

TEST(Format, PrintfRulesWithoutTheLocale)
{
    // A decimal comma locale must not leak into the texts.
    std::setlocale(LC_ALL, "ru_RU.UTF-8");
    // The width is a minimum: nine characters stay whole in a field of 8.
    EXPECT_EQ(FormatFixed(12345.678, 8, 3), QStringLiteral("12345.678"));
    EXPECT_EQ(FormatFixed(1.5, 8, 3), QStringLiteral("   1.500"));
    // The nearest float to 12345.678 is 12345.677734375, and seven decimals bring that out.
    EXPECT_EQ(FormatFixed(double(12345.678f), 8, 7), QStringLiteral("12345.6777344"));
    // -2.5 is exact in binary, and the tie goes to the even neighbour, -2.
    EXPECT_EQ(FormatFixed(-2.5, 8, 0), QStringLiteral("      -2"));
    // A count of -1 decimals, like the 19 on the next line, gives two decimals.
    EXPECT_EQ(FormatFixed(1.5e8, 8, -1), QStringLiteral("150000000.00"));
    EXPECT_EQ(FormatFixed(1.0, 8, 19), QStringLiteral("    1.00"));
    EXPECT_EQ(FormatFloat(0), QStringLiteral("0.00"));
    EXPECT_EQ(FormatUnsigned(5, 2), QStringLiteral("05"));
    EXPECT_EQ(FormatUnsigned(123, 2), QStringLiteral("123"));
    EXPECT_EQ(FormatUnsigned(std::uint32_t(-1), 2), QStringLiteral("4294967295"));
    EXPECT_EQ(FormatDecimal(24, 8), QStringLiteral("      24"));
    EXPECT_EQ(FormatDecimal(123456789, 8), QStringLiteral("123456789"));
    // The locale belongs to the whole process, so it is set back for the tests that run after this
    // one.
    std::setlocale(LC_ALL, "C");
}
