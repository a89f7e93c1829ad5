/*
 * Checks how the meter's text fields become numbers, which key a meter is known by, and how a date
 * and hour map to a point and back. A field that is no number must give no value instead of zero,
 * because zero is a reading of its own.
 */
#include "history/hour_point.h"
#include "history/kept_read.h"

#include <gtest/gtest.h>

namespace {

TEST(KeptReadTest, FieldsAreNumbersOnlyWhenTheMeterSentNumbers)
{
    struct VolumeCase {
        QString field;
        std::optional<double> volume;
    };
    // Blanks around the number and an exponent are accepted, and a zero character ends the text,
    // so what follows 12.5 is ignored.
    const VolumeCase volumes[] = {
        {QStringLiteral("1234.567"), 1234.567}, {QStringLiteral(" 123.456"), 123.456},
        {QStringLiteral("   0.000"), 0.0},      {QStringLiteral("1.5E+02 "), 150.0},
        {QStringLiteral("12.5") + QChar(0) + QStringLiteral("xyz"), 12.5},
        {QStringLiteral("12a4.567"), std::nullopt}, {QStringLiteral("        "), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const VolumeCase& c : volumes)
        EXPECT_EQ(KeptVolumeOf(c.field), c.volume) << c.field.toStdString();

    struct TimeCase {
        QString field;
        std::optional<int> minutes;
    };
    // Hours and minutes become minutes: 123 * 60 + 45 = 7425. The colon and digits on its left are
    // required, and one letter spoils the whole field.
    const TimeCase times[] = {
        {QStringLiteral("00123:45"), 7425}, {QStringLiteral("00000:00"), 0},  {QStringLiteral("0:0"), 0},
        {QStringLiteral("   12:05"), 725},  {QStringLiteral("12345678"), std::nullopt},
        {QStringLiteral("00123:4x"), std::nullopt}, {QStringLiteral("0a123:45"), std::nullopt},
        {QStringLiteral(":45"), std::nullopt},
    };
    for (const TimeCase& c : times)
        EXPECT_EQ(KeptMinutesOf(c.field), c.minutes) << c.field.toStdString();
}

TEST(KeptReadTest, AMeterIsKnownByItsSerialOrElseByWhereItAnswered)
{
    KeptMeter meter;
    meter.port = QStringLiteral("/dev/ttyUSB0");
    meter.address = 7;
    meter.phoneNumber = QStringLiteral("89161234567");
    EXPECT_EQ(MeterKey(meter), QStringLiteral("line:/dev/ttyUSB0#7"));
    // A GPRS link keeps the key of the port; only the dialled modem below is known by its phone
    // number.
    meter.link = KeptLink::Gprs;
    EXPECT_EQ(MeterKey(meter), QStringLiteral("line:/dev/ttyUSB0#7"));
    meter.link = KeptLink::Modem;
    EXPECT_EQ(MeterKey(meter), QStringLiteral("phone:89161234567#7"));
    // A serial number, trimmed of its blanks, wins over the link and the address, although both
    // are still set.
    meter.serial = QStringLiteral("  20017 ");
    EXPECT_EQ(MeterKey(meter), QStringLiteral("serial:20017"));
}

TEST(KeptReadTest, HourTwentyFourIsTheNextDaysHourZero)
{
    // Hour 24 is accepted as input but does not survive: the point reads back as hour 0 of the
    // 15th.
    const HourPoint point = HourPointOf(QDate(2014, 10, 14), 24);
    EXPECT_EQ(point, HourPointOf(QDate(2014, 10, 15), 0));
    EXPECT_EQ(DateOfPoint(point), QDate(2014, 10, 15));
    EXPECT_EQ(HourOfPoint(point), 0);
    EXPECT_EQ(HourPointText(point), QStringLiteral("2014-10-15T00:59"));
    // Neighbouring hours differ by 1, also over the end of a year and, on the next line, back into
    // a February of 28 days.
    EXPECT_EQ(HourPointText(HourPointOf(QDate(2014, 12, 31), 23) + 1), QStringLiteral("2015-01-01T00:59"));
    EXPECT_EQ(HourPointText(HourPointOf(QDate(2014, 3, 1), 0) - 1), QStringLiteral("2014-02-28T23:59"));
}

} // namespace
