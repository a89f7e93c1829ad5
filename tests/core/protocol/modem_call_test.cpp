/*
 * Checks the texts shown for a modem call and the rules by which an open call may be used again.
 * ModemCall remembers the port, number and session given to Connected, and MeterAnswered then
 * switches whether Carries accepts them. Up looks at the session alone, so a call can be up and
 * still carry nothing.
 */
#include "protocol/modem_call.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

TEST(ModemCall, DurationText)
{
    // Hours appear from 3600 seconds on and have no leading zero: 37815 is 10 * 3600 + 30 * 60 +
    // 15, so 10:30:15. A negative duration shows as zero.
    const struct {
        qint64 seconds;
        const char* text;
    } cases[] = {
        {0, "звонок 00:00"},     {155, "звонок 02:35"},     {3599, "звонок 59:59"},
        {3600, "звонок 1:00:00"}, {37'815, "звонок 10:30:15"}, {-5, "звонок 00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CallDurationText(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

TEST(ModemCall, StatusTexts)
{
    EXPECT_EQ(CallStatusText(155), QStringLiteral("на связи 02:35"));
    EXPECT_EQ(CallStatusText(3725), QStringLiteral("на связи 1:02:05"));
    EXPECT_EQ(CallStatusText(-1), QStringLiteral("на связи 00:00"));
    EXPECT_EQ(IdleHangUpText(5), QStringLiteral("звонок завершён: простой 5 мин"));
    // A fraction of a minute is kept, while whole minutes print without a decimal point.
    EXPECT_EQ(IdleHangUpText(0.5), QStringLiteral("звонок завершён: простой 0.5 мин"));
}

// The modem's words may come alone or right behind a cut reply's bytes.
TEST(ModemCall, CarrierLostAtFindsTheModemsWords)
{
    // The result is the offset of the N, not of the line end before it. In the next check that is
    // 1 + 4 + 2 = 7.
    EXPECT_EQ(CarrierLostAt("\r\nNO CARRIER\r\n"), 2);
    EXPECT_EQ(CarrierLostAt("\x80" "0012\r\nNO CARRIER"), 7);
    EXPECT_EQ(CarrierLostAt("\x80" "0012.345\r\n"), -1);
    EXPECT_EQ(CarrierLostAt("NO CARR"), -1); // not yet whole
}

TEST(ModemCall, CarriesAFlowOnlyOnItsOwnLineToItsOwnNumberAfterAnAnswer)
{
    const QDateTime since(QDate(2014, 10, 20), QTime(12, 0));
    ModemCall call;
    EXPECT_FALSE(call.Up(1));
    call.Connected(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("101"), 3, since);
    EXPECT_TRUE(call.Up(3));
    EXPECT_EQ(call.Since(), since);
    // Connected, but the meter has not answered through it yet.
    EXPECT_FALSE(call.Carries(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("101"), 3));
    call.MeterAnswered(true);
    EXPECT_TRUE(call.Carries(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("101"), 3));

    // Each row differs from the open call in one value, so each of the three is shown to matter by
    // itself.
    const struct {
        const char* name;
        const char* port;
        const char* number;
        int session;
    } others[] = {
        {"another opening of the line", "/dev/ttyUSB0", "101", 4},
        {"another number", "/dev/ttyUSB0", "102", 3},
        {"another port", "/dev/ttyUSB1", "101", 3},
    };
    for (const auto& other : others)
        EXPECT_FALSE(call.Carries(QString::fromUtf8(other.port), QString::fromUtf8(other.number), other.session))
            << other.name;

    call.MeterAnswered(false); // the last request went unanswered
    EXPECT_FALSE(call.Carries(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("101"), 3));
    // An unanswered request does not end the call; only Carries turns false.
    EXPECT_TRUE(call.Up(3));
    // Answered again before Ended, so the last check fails Carries because of the end and not
    // because of the missed request.
    call.MeterAnswered(true);
    call.Ended();
    EXPECT_FALSE(call.Up(3));
    EXPECT_FALSE(call.Carries(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("101"), 3));
}
