// The window's listener, as the user's setting names it: a modem-id line
// with no listener of the command line takes its modem from it.

#include "calling_modem.h"
#include "listen_setting.h"
#include "meter_engine.h"
#include "meter_sim.h"
#include "modem_listener.h"

#include <gtest/gtest.h>

TEST(ListenSettingTest, AModemIdLineTakesItsModemFromTheListenerTheSettingNames)
{
    // The setting outlives a single call and is not owned by the test, so the test checks that it
    // starts from none and clears it at the end.
    EXPECT_FALSE(ListenSetting());
    EXPECT_EQ(ListenerOfSetting(), nullptr);
    SetListenSetting(QStringLiteral("no place"));
    EXPECT_FALSE(ListenSetting());

    // Port 0 asks the system for a free port, so the modem below has to call listener->Port() and
    // not the number in the setting.
    SetListenSetting(QStringLiteral("127.0.0.1:0"));
    const std::optional<ListenOptions> options = ListenSetting();
    ASSERT_TRUE(options);
    EXPECT_EQ(options->address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(options->waitForMs, 60000);
    EXPECT_TRUE(options->expectedIds.isEmpty());
    ModemListener* listener = ListenerOfSetting();
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(ListenerOfSetting(), listener); // kept while the setting stands

    MeterSim sim(1);
    CallingModem modem(sim.PortPath(), "PUMP7\r\n");
    modem.Call(listener->Port());
    // The engine is not handed the listener: the line's address gives it only the modem's name.
    MeterEngine engine;
    ArchiveReadRequest day;
    day.dayMode = true;
    day.start = QDate(2014, 10, 14);
    day.startedAt = QDateTime(QDate(2015, 3, 10), QTime(12, 0));
    const ArchiveReadResult read =
        engine.ReadArchive({ParseLineAddress(QStringLiteral("modem-id:PUMP7")), DirectLink(), 1, -1}, day);
    EXPECT_EQ(read.failure, ReadFailure::None) << read.FailureText().toStdString();
    EXPECT_EQ(read.read.records.size(), 25);
    engine.HangUp();

    // An empty setting takes the listener away, so the pointer taken above is not to be used from
    // here on. The engine hangs up first, while the listener is still there.
    SetListenSetting(QString());
    EXPECT_EQ(ListenerOfSetting(), nullptr);
    EXPECT_EQ(ModemListener::Current(), nullptr);
}
