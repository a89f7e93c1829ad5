#include "history_fixture.h"

#include "history_connection.h"
#include "history_error.h"
#include "history_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

// GoogleTest makes this part of the test's name, where only letters, digits and underscores are
// allowed.
std::string StoreKindName(const testing::TestParamInfo<StoreKind>& info)
{
    return info.param == StoreKind::SQLite ? "SQLite" : "PostgreSQL";
}

std::optional<HistoryLocation> TestServer()
{
    const QString uri = qEnvironmentVariable("QLM_TEST_PG_URI");
    // An unset variable and an empty one both mean that there is no server.
    if (uri.isEmpty())
        return std::nullopt;
    return ParseHistoryLocation(uri);
}

bool ServerRequired()
{
    // Only the exact value 1 counts; "true" or "yes" reads as no.
    return qEnvironmentVariable("QLM_REQUIRE_PG") == QLatin1String("1");
}

namespace {

// The server's URI with another database in its path.
QString UriWithDatabase(const QString& uri, const QString& database)
{
    // The search starts after "://" so that its slashes are not taken for the path; the URI must
    // contain that mark. With database t, host/main?a=b becomes host/t?a=b.
    const qsizetype authority = uri.indexOf(QLatin1String("://")) + 3;
    const qsizetype path = uri.indexOf(QLatin1Char('/'), authority);
    const qsizetype query = uri.indexOf(QLatin1Char('?'), authority);
    // A slash after the question mark belongs to a parameter, not the path: host?a=/b has no
    // database and becomes host/t?a=/b.
    const QString head = path < 0 || (query >= 0 && query < path) ? uri.left(query < 0 ? uri.size() : query) : uri.left(path);
    return head + QLatin1Char('/') + database + (query < 0 ? QString() : uri.mid(query));
}

void ServerStatement(const QString& statement)
{
    const QString name = UniqueHistoryConnectionName();
    {
        // The inner block destroys the query and the handle first, since Qt wants no user of a
        // connection left when removeDatabase is called. TestServer() must hold a value here.
        QSqlDatabase admin = OpenHistoryDatabase(*TestServer(), name, 0);
        QSqlQuery query(admin);
        // A failed statement is recorded as a test failure, not thrown, so the connection is still
        // removed.
        if (!query.exec(statement))
            ADD_FAILURE() << statement.toStdString() << ": " << query.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

TestHistory::TestHistory(StoreKind kind) : kind_(kind)
{
    if (kind == StoreKind::SQLite) {
        location_.file = folder_.filePath(QStringLiteral("history.sqlite"));
        return;
    }
    static std::atomic<int> next{0};
    // The process id separates test programs running at the same time and the counter separates
    // histories within one: process 4711 makes qlm_test_4711_0, then qlm_test_4711_1.
    databaseName_ = QStringLiteral("qlm_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(next.fetch_add(1));
    ServerStatement(QStringLiteral("CREATE DATABASE %1").arg(databaseName_));
    location_ = ParseHistoryLocation(UriWithDatabase(TestServer()->uri, databaseName_));
}

TestHistory::~TestHistory()
{
    if (!rawName_.isEmpty())
        QSqlDatabase::removeDatabase(rawName_);
    // The name is empty for SQLite. FORCE ends sessions still connected to the database, which
    // would otherwise make the server refuse the drop.
    if (!databaseName_.isEmpty())
        ServerStatement(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(databaseName_));
}

QSqlDatabase TestHistory::Raw()
{
    // The first call opens the connection and later calls find it by name. Callers must let go of
    // their handles before this object is destroyed, because the destructor removes the
    // connection.
    if (rawName_.isEmpty()) {
        rawName_ = UniqueHistoryConnectionName();
        return OpenHistoryDatabase(location_, rawName_, 5000);
    }
    return QSqlDatabase::database(rawName_);
}

void HistoryTest::SetUp()
{
    // The server check has to come first: for PostgreSQL the TestHistory constructor creates a
    // database at once.
    if (GetParam() == StoreKind::PostgreSQL)
        QLM_REQUIRE_TEST_SERVER();
    history_ = std::make_unique<TestHistory>(GetParam());
}

void AsOfMinor(TestHistory& history, int minor)
{
    QSqlQuery query(history.Raw());
    for (const QString& statement : {QStringLiteral("DROP TABLE qlm_lease"), QStringLiteral("DROP TABLE qlm_fleet_meter"),
                                     QStringLiteral("ALTER TABLE qlm_read DROP COLUMN read_kind"),
                                     QStringLiteral("UPDATE qlm_schema SET minor = %1").arg(minor)})
        if (!query.exec(statement))
            ADD_FAILURE() << statement.toStdString() << ": " << query.lastError().text().toStdString();
}

QList<KeptRead> KeptReads(const HistoryLocation& location)
{
    // A store opened anew reads what was really kept, not what the writing store may hold in
    // memory. Reads come out grouped by meter.
    HistoryStore store(location);
    QList<KeptRead> reads;
    for (const HistoryMeter& meter : store.Meters())
        for (const HistoryReadSummary& read : store.Reads(meter.id))
            reads.append(store.LoadRead(read.id));
    return reads;
}

void ExpectSameAnswers(const KeptRecord& a, const KeptRecord& b)
{
    EXPECT_EQ(b.date, a.date);
    EXPECT_EQ(b.hour, a.hour);
    EXPECT_EQ(b.hourIndex, a.hourIndex);
    EXPECT_EQ(b.positioned, a.positioned);
    EXPECT_EQ(b.volumeAnswered, a.volumeAnswered);
    EXPECT_EQ(b.timeAnswered, a.timeAnswered);
    EXPECT_EQ(b.volumeField, a.volumeField);
    EXPECT_EQ(b.volume, a.volume);
    EXPECT_EQ(b.timeField, a.timeField);
    EXPECT_EQ(b.hoursText, a.hoursText);
    EXPECT_EQ(b.minutesText, a.minutesText);
    EXPECT_EQ(b.operatingMinutes, a.operatingMinutes);
}

void ExpectSameRead(const KeptRead& expected, const KeptRead& loaded)
{
    EXPECT_EQ(loaded.meter.serial, expected.meter.serial);
    EXPECT_EQ(loaded.meter.port, expected.meter.port);
    EXPECT_EQ(loaded.meter.address, expected.meter.address);
    EXPECT_EQ(loaded.meter.link, expected.meter.link);
    EXPECT_EQ(loaded.meter.phoneNumber, expected.meter.phoneNumber);
    EXPECT_EQ(loaded.meter.diameter, expected.meter.diameter);
    EXPECT_EQ(loaded.dayMode, expected.dayMode);
    EXPECT_EQ(loaded.startDate, expected.startDate);
    EXPECT_EQ(loaded.startHour, expected.startHour);
    EXPECT_EQ(loaded.recordsAsked, expected.recordsAsked);
    EXPECT_EQ(loaded.reverse, expected.reverse);
    EXPECT_EQ(loaded.readAt, expected.readAt);
    EXPECT_EQ(loaded.ending, expected.ending);
    EXPECT_EQ(loaded.message, expected.message);
    EXPECT_EQ(loaded.fromText, expected.fromText);
    EXPECT_EQ(loaded.toText, expected.toText);
    EXPECT_EQ(loaded.totals, expected.totals);
    EXPECT_EQ(loaded.markedWrong, expected.markedWrong);
    // The version is not compared with the expected read's; any text that is not empty passes.
    EXPECT_FALSE(loaded.programVersion.isEmpty());
    // ASSERT leaves the function when the sizes differ, so the loop never indexes past the end of
    // the loaded records.
    ASSERT_EQ(loaded.records.size(), expected.records.size());
    for (qsizetype i = 0; i < expected.records.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "record " << i);
        const KeptRecord& a = expected.records[i];
        const KeptRecord& b = loaded.records[i];
        ExpectSameAnswers(a, b);
        EXPECT_EQ(b.cells, a.cells);
        EXPECT_EQ(b.label, a.label);
    }
}

// A file that cannot be opened gives the same empty result as an empty file, so a caller who needs
// the difference must check for it separately.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
