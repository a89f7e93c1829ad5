/*
 * Checks how volumes and time differences become text. The digit count found for one volume sets
 * the decimals used to print another, so the two steps are tested apart, each with its limits.
 * Sums use a fixed three decimals instead.
 */
#include "archive/volume_texts.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

#include <clocale>
#include <climits>

TEST(VolumeTexts, DigitsCountTheTensOfThePreviousVolume)
{
    struct Case {
        float volume;
        // Powers of ten, from 10 up, that lie strictly below the volume: 100 gives 1, 100.5 gives
        // 2, and zero or a negative volume gives 0.
        int digits;
    } const cases[] = {
        {0.0f, 0},  {-5.0f, 0},  {0.1f, 0},      {10.0f, 0},  {10.5f, 1},  {100.0f, 1},
        {100.5f, 2}, {12345.678f, 4}, {1e8f, 7}, {1.5e8f, 8}, {3.4e38f, 38},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VolumeDigits(c.volume), c.digits) << c.volume;
}

TEST(VolumeTexts, VolumeHasSevenDecimalsLessItsDigitsInEightCharacters)
{
    // Russian formatting would put a comma in the decimals; the expected texts keep the dot. The
    // locale belongs to the whole process, hence the reset at the end.
    std::setlocale(LC_ALL, "ru_RU.UTF-8");
    struct Case {
        double value;
        // Decimals are 7 less this number, so 4 leaves three; at 8, where that would fall below
        // zero, two are expected.
        int digits;
        const char* text;
    } const cases[] = {
        {12345.678f, 0, "12345.6777344"},
        {12345.678f, 4, "12345.678"},
        {1.5, 4, "   1.500"},
        {0.0, 0, "0.0000000"},
        {0.0, 7, "       0"},
        {-2.5, 4, "  -2.500"},
        {0.0005, 4, "   0.001"},
        {1e8f, 7, "100000000"},
        {1.5e8f, 8, "150000000.00"},
        {16.0, 8, "   16.00"},
        {0.1f, 0, "0.1000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatVolume(c.value, c.digits), QString::fromLatin1(c.text)) << c.value << " digits " << c.digits;
    EXPECT_EQ(FormatVolumeSum(4.5f), QStringLiteral("   4.500"));
    EXPECT_EQ(FormatVolumeSum(0.0f), QStringLiteral("   0.000"));
    EXPECT_EQ(FormatVolumeSum(123456.5f), QStringLiteral("123456.500"));
    std::setlocale(LC_ALL, "C");
}

TEST(VolumeTexts, TimeDeltaIsHoursDotTwoDigitMinutes)
{
    struct Case {
        // For -5 the whole hours are 0 and carry no sign, yet the text must still read "-0.05".
        // INT_MIN is here because its size does not fit an int.
        int minutes;
        const char* text;
    } const cases[] = {
        {75, "1.15"},   {5, "0.05"},     {600, "10.00"},  {0, "0.00"},        {59, "0.59"},
        {60, "1.00"},   {7425, "123.45"}, {INT_MAX, "35791394.07"},
        // A time below the base's keeps its size behind a minus sign.
        {-75, "-1.15"}, {-5, "-0.05"},   {-600, "-10.00"}, {-60, "-1.00"}, {INT_MIN, "-35791394.08"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatTimeDelta(c.minutes), QString::fromLatin1(c.text)) << c.minutes;
}
