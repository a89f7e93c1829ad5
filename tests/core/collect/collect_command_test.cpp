// The collect command's arguments.

#include "cli/usage_error.h"
#include "collect/collect_command.h"

#include <gtest/gtest.h>

TEST(CollectCommandTest, EveryOptionAndItsDefaults)
{
    const CollectCommand plain = ParseCollectCommand({"collect", "--fleet", "fleet.toml"});
    EXPECT_EQ(plain.fleetFile, QStringLiteral("fleet.toml"));
    EXPECT_EQ(plain.lines, 8);
    EXPECT_FALSE(plain.since.has_value());
    EXPECT_FALSE(plain.until.has_value());

    const CollectCommand all = ParseCollectCommand({"collect", "--fleet=f.toml", "--database", "h.sqlite", "--since",
                                                    "2015-03-01", "--until", "05:30", "--lines", "3", "--report",
                                                    "r.csv", "--metrics", "m.prom", "--tries", "2", "--retry-wait", "0", "--lease", "10",
                                                    "--connect-timeout", "500ms", "--max-connections", "2"});
    EXPECT_EQ(all.database, QStringLiteral("h.sqlite"));
    EXPECT_EQ(all.since, QDate(2015, 3, 1));
    EXPECT_EQ(all.until, QTime(5, 30));
    EXPECT_EQ(all.lines, 3);
    EXPECT_EQ(all.reportFile, QStringLiteral("r.csv"));
    EXPECT_EQ(all.metricsFile, QStringLiteral("m.prom"));
    EXPECT_EQ(all.tries, 2);
    EXPECT_EQ(all.retryWaitSeconds, 0);
    EXPECT_EQ(all.leaseSeconds, 10);
    EXPECT_EQ(plain.leaseSeconds, 120);
    EXPECT_EQ(all.connectTimeoutMs, 500);
    EXPECT_EQ(plain.connectTimeoutMs, 10000);
    EXPECT_EQ(all.maxConnections, 2);
    EXPECT_EQ(plain.maxConnections, 1);
    EXPECT_TRUE(ParseCollectCommand({"collect", "--help"}).help);

    // The listener's options as batch takes them.
    EXPECT_FALSE(plain.listen.has_value());
    const CollectCommand listening = ParseCollectCommand({"collect", "--fleet", "f", "--listen", "127.0.0.1:4059",
                                                          "--wait-for", "1m30s", "--register-timeout", "5s",
                                                          "--max-peers", "7", "--heartbeat-hex", "fe01"});
    ASSERT_TRUE(listening.listen.has_value());
    EXPECT_EQ(listening.listen->address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(listening.listen->port, 4059);
    EXPECT_EQ(listening.listen->waitForMs, 90000);
    EXPECT_EQ(listening.listen->registerTimeoutMs, 5000);
    EXPECT_EQ(listening.listen->maxPeers, 7);
    EXPECT_EQ(listening.listen->heartbeat, QByteArray("\xfe\x01"));
}

TEST(CollectCommandTest, ArgumentsThatCannotBeRun)
{
    struct Case {
        QStringList arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"collect"}, "--fleet is missing"},
        {{"collect", "--fleet"}, "--fleet needs a value"},
        {{"collect", "--fleet", "f", "--fleet", "g"}, "--fleet is given twice"},
        {{"collect", "--fleet", "f", "--port", "p"}, "unknown option --port for collect"},
        {{"collect", "--fleet", "f", "extra"}, "unexpected argument \"extra\""},
        {{"collect", "--fleet", "f", "--since", "2015-02-30"}, "--since 2015-02-30: give a date as YYYY-MM-DD"},
        {{"collect", "--fleet", "f", "--until", "25:00"}, "--until 25:00: give a time of day as HH:MM"},
        {{"collect", "--fleet", "f", "--lines", "0"}, "--lines 0: give a whole number from 1 to 256"},
        {{"collect", "--fleet", "f", "--lines", "x"}, "--lines x: give a whole number from 1 to 256"},
        {{"collect", "--fleet", "f", "--tries", "0"}, "--tries 0: give a whole number from 1 to 20"},
        {{"collect", "--fleet", "f", "--lease", "3"}, "--lease 3: give the seconds, a whole number from 4 to 3600"},
        {{"collect", "--fleet", "f", "--max-connections", "17"},
         "--max-connections 17: give how many connections one endpoint takes at once, 1 to 16"},
        {{"collect", "--fleet", "f", "--connect-timeout", "50ms"},
         "--connect-timeout 50ms: give the seconds to wait for a connection (such as 10, 2.5, 500ms, 1min), 100ms to 10min"},
        {{"collect", "--fleet", "f", "--wait-for", "1min"}, "--wait-for goes with --listen"},
        {{"collect", "--fleet", "f", "--listen", "70000"},
         "--listen 70000: give [ADDRESS:]PORT, such as 4059 or 127.0.0.1:4059 ([::1]:4059 for IPv6)"},
        {{"collect", "--fleet", "f", "--retry-wait", "-1"}, "--retry-wait -1: give the seconds, a whole number from 0 to 3600"},
    };
    for (const Case& c : cases) {
        try {
            ParseCollectCommand(c.arguments);
            ADD_FAILURE() << c.message;
        } catch (const UsageError& error) {
            EXPECT_EQ(error.message().toStdString(), c.message);
        }
    }
}
