// Turns on an endpoint that takes few clients at once: lines naming it
// wait for one another, lines naming others do not.

#include "link/endpoint_turns.h"

#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

TEST(EndpointTurnsTest, AConnectionsEndpointIsItsHostWithoutRegardToCaseAndItsPort)
{
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"tcp://Converter.local:4001", "tcp://converter.LOCAL:4001", true},
        {"TCP://10.0.0.5:4001", "tcp://10.0.0.5:4001", true},
        {"tcp://[FE80::1]:23", "tcp://[fe80::1]:23", true},
        {"tcp://10.0.0.5:4001", "tcp://10.0.0.5:4002", false},
        {"tcp://10.0.0.5:4001", "tcp://10.0.0.6:4001", false},
        // Not resolved: a name and its address are two endpoints.
        {"tcp://localhost:4001", "tcp://127.0.0.1:4001", false},
    };
    for (const auto& c : cases) {
        const std::optional<QString> a = EndpointOf(ParseLineAddress(QString::fromUtf8(c.a)));
        const std::optional<QString> b = EndpointOf(ParseLineAddress(QString::fromUtf8(c.b)));
        ASSERT_TRUE(a && b) << c.a << " " << c.b;
        EXPECT_EQ(*a == *b, c.same) << c.a << " " << c.b;
    }
    EXPECT_FALSE(EndpointOf(ParseLineAddress(QStringLiteral("/dev/ttyUSB0"))));
}

TEST(EndpointTurnsTest, ASecondLineWaitsUntilTheFirstGivesItsTurnBack)
{
    EndpointTurns turns;
    EndpointTurn first(turns);
    ASSERT_TRUE(first.Take(ParseLineAddress(QStringLiteral("tcp://conv:1"))));
    // Another endpoint and a serial port are not held up.
    EndpointTurn other(turns);
    EXPECT_TRUE(other.Take(ParseLineAddress(QStringLiteral("tcp://conv:2"))));
    EXPECT_TRUE(other.Take(ParseLineAddress(QStringLiteral("/dev/ttyS0"))));

    std::atomic<bool> given{false};
    std::atomic<bool> tookBeforeGiven{false};
    QSemaphore waiting;
    std::unique_ptr<QThread> second(QThread::create([&] {
        EndpointTurn turn(turns);
        waiting.release();
        const bool took = turn.Take(ParseLineAddress(QStringLiteral("tcp://CONV:1")));
        tookBeforeGiven = took && !given;
    }));
    second->start();
    waiting.acquire();
    given = true;
    first.Give();
    ASSERT_TRUE(second->wait(10000));
    EXPECT_FALSE(tookBeforeGiven);
    // Given back as the second line ended: the turn is free again.
    EXPECT_TRUE(first.Take(ParseLineAddress(QStringLiteral("tcp://conv:1"))));
}

TEST(EndpointTurnsTest, AnEndpointServesAsManyAsItsCountAndCancelEndsEveryWait)
{
    EndpointTurns turns(2);
    EXPECT_TRUE(turns.Take(QStringLiteral("conv:1")));
    EXPECT_TRUE(turns.Take(QStringLiteral("conv:1")));

    std::atomic<int> result{-1};
    QSemaphore waiting;
    std::unique_ptr<QThread> third(QThread::create([&] {
        waiting.release();
        result = turns.Take(QStringLiteral("conv:1")) ? 1 : 0;
    }));
    third->start();
    waiting.acquire();
    turns.Cancel();
    ASSERT_TRUE(third->wait(10000));
    EXPECT_EQ(result, 0);
    // Cancelled for good: a later wait ends at once too.
    EXPECT_FALSE(turns.Take(QStringLiteral("conv:9")));
}
