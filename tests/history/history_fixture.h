#pragma once

#include "history/kept_read.h"
#include "history_location.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

// The stores every case of the history runs against.
enum class StoreKind { SQLite, PostgreSQL };
std::string StoreKindName(const testing::TestParamInfo<StoreKind>& info);

// The PostgreSQL server of the test run (QLM_TEST_PG_URI, started by
// scripts/test), or nothing when the variable is unset.
std::optional<HistoryLocation> TestServer();
// Without a server a PostgreSQL case fails where one is expected
// (QLM_REQUIRE_PG=1, as scripts/test and CI set it) and skips otherwise.
bool ServerRequired();

// In a test body or SetUp: fails or skips (see ServerRequired) when the run
// has no server.
#define QLM_REQUIRE_TEST_SERVER()                                                          \
    do {                                                                                   \
        if (!TestServer()) {                                                               \
            if (ServerRequired())                                                          \
                FAIL() << "QLM_REQUIRE_PG=1 but QLM_TEST_PG_URI names no server";          \
            GTEST_SKIP() << "no PostgreSQL server: set QLM_TEST_PG_URI (scripts/test starts one)"; \
        }                                                                                  \
    } while (0)

// A history for one test: a new SQLite file in a folder of its own, or a new
// database on the test server, dropped at the end.
class TestHistory {
public:
    explicit TestHistory(StoreKind kind);
    ~TestHistory();

    StoreKind Kind() const { return kind_; }
    const HistoryLocation& Location() const { return location_; }
    // What --database takes for it: the file or the URI.
    QString Argument() const { return location_.Name(); }
    QString Folder() const { return folder_.path(); }
    // A connection of the test's own to the same database, for checks in SQL.
    QSqlDatabase Raw();

private:
    StoreKind kind_;
    QTemporaryDir folder_;
    HistoryLocation location_;
    QString databaseName_;
    QString rawName_;
};

// Sets up the history of the parameter's kind, failing or skipping when the
// server is missing (see ServerRequired).
class HistoryTest : public testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override;
    void TearDown() override { history_.reset(); }
    TestHistory& History() { return *history_; }

private:
    std::unique_ptr<TestHistory> history_;
};

// Takes out of the history what minors after 2 add (the read's kind, the
// fleet's meters, the leases) and sets its minor to `minor` (2 at most):
// the history as a program of that minor left it, the steps the test
// takes out before it aside.
void AsOfMinor(TestHistory& history, int minor);

// The reads a history holds, each meter's latest first, whole.
QList<KeptRead> KeptReads(const HistoryLocation& location);

// The record's place in the archive and what the meter answered for it are
// the same in `b` as in `a` (the row texts aside).
void ExpectSameAnswers(const KeptRecord& a, const KeptRecord& b);
void ExpectSameRead(const KeptRead& expected, const KeptRead& loaded);

QByteArray FileBytes(const QString& path);
