// Where the history lives: --database and the setting, parsed by libpq.
#include "cli/read_command.h"
#include "history_connection.h"
#include "history_error.h"
#include "history_fixture.h"
#include "history_location.h"
#include "history_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(HistoryLocationTest, UrisGiveTheirFieldsOneByOne)
{
    using Options = QList<QPair<QString, QString>>;
    struct Case {
        const char* uri;
        const char* host;
        const char* port;
        const char* database;
        const char* user;
        Options options;
    };
    const Case cases[] = {
        {"postgresql://qlm@db.example/qlm", "db.example", "", "qlm", "qlm", {}},
        {"postgresql://qlm@/qlm?host=/run/postgresql", "/run/postgresql", "", "qlm", "qlm", {}},
        {"postgres://db.example:5433/history", "db.example", "5433", "history", "", {}},
        {"postgresql://", "", "", "", "", {}},
        {"postgresql://%2Fvar%2Flib%2Fpostgresql/team", "/var/lib/postgresql", "", "team", "", {}},
        {"postgresql://u@a.example:5432,b.example:5433/db", "a.example,b.example", "5432,5433", "db", "u", {}},
        {"postgresql://u@h/db?sslmode=require&application_name=qlm%20stat&connect_timeout=3", "h", "", "db", "u",
         Options{{"application_name", "qlm stat"}, {"connect_timeout", "3"}, {"sslmode", "require"}}},
        // libpq's keyword form is a server as well, never a file.
        {"host=db.example port=5433 user=qlm dbname=qlm", "db.example", "5433", "qlm", "qlm", {}},
        {"dbname = 'team history' sslmode=require", "", "", "team history", "", Options{{"sslmode", "require"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        const HistoryLocation location = ParseHistoryLocation(QString::fromUtf8(c.uri));
        EXPECT_EQ(location.kind, HistoryLocation::Kind::PostgreSQL);
        EXPECT_EQ(location.uri, QString::fromUtf8(c.uri));
        EXPECT_EQ(location.host, QString::fromUtf8(c.host));
        EXPECT_EQ(location.port, QString::fromUtf8(c.port));
        EXPECT_EQ(location.database, QString::fromUtf8(c.database));
        EXPECT_EQ(location.user, QString::fromUtf8(c.user));
        Options options = location.options;
        std::sort(options.begin(), options.end());
        EXPECT_EQ(options, c.options);
    }
}

TEST(HistoryLocationTest, AnythingElseIsAnSqliteFileAndTheDefaultLivesInTheDataFolder)
{
    const HistoryLocation file = ParseHistoryLocation(QStringLiteral("/srv/qlm/team history.sqlite"));
    EXPECT_EQ(file.kind, HistoryLocation::Kind::SQLite);
    EXPECT_EQ(file.file, QStringLiteral("/srv/qlm/team history.sqlite"));
    EXPECT_EQ(file.Name(), file.file);

    const HistoryLocation own = DefaultHistoryLocation();
    EXPECT_EQ(own.kind, HistoryLocation::Kind::SQLite);
    EXPECT_EQ(own.file, QFile::decodeName(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/qlm-stat/history.sqlite"));
}

TEST(HistoryLocationTest, APasswordOrABadValueIsRefusedWithoutShowingIt)
{
    struct Case {
        const char* value;
        const char* message; // how the message starts
    };
    const Case cases[] = {
        {"postgresql://qlm:s3cr3t-pw@db.example/qlm", "Адрес сервера журнала чтений содержит пароль"},
        {"postgresql://qlm@db.example/qlm?password=s3cr3t-pw", "Адрес сервера журнала чтений содержит пароль"},
        {"postgresql://qlm@db.example/qlm?nonsense=s3cr3t-pw", "Адрес сервера журнала чтений не разобран"},
        {"postgresql://qlm@db.example/qlm?application_name=a%3Bs3cr3t-pw", "Адрес сервера журнала чтений: значение application_name"},
        {"mysql://qlm@db.example/s3cr3t-pw", "Адрес журнала чтений \"mysql://"},
        {"host=db.example user=qlm password=s3cr3t-pw dbname=qlm", "Адрес сервера журнала чтений содержит пароль"},
        {"history=old.sqlite", "Адрес сервера журнала чтений не разобран"},
        {"", "Не указан журнал чтений"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        try {
            ParseHistoryLocation(QString::fromUtf8(c.value));
            ADD_FAILURE() << "accepted";
        } catch (const HistoryError& error) {
            EXPECT_EQ(error.problem(), HistoryError::Problem::BadLocation);
            EXPECT_TRUE(error.message().startsWith(QString::fromUtf8(c.message))) << error.fullText().toStdString();
            if (QByteArray(c.value).startsWith("postgres") || QByteArray(c.value).contains("password")) {
                EXPECT_FALSE(error.fullText().contains(QStringLiteral("s3cr3t-pw"))) << error.fullText().toStdString();
            }
        }
    }
    try {
        ParseDatabaseOption(QStringLiteral("postgresql://qlm:s3cr3t-pw@db.example/qlm"));
        ADD_FAILURE() << "accepted";
    } catch (const UsageError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("--database: Адрес сервера журнала чтений содержит пароль")));
        EXPECT_TRUE(error.message().contains(QStringLiteral("~/.pgpass")));
    }
}

// The URI's options reach the server, blanks and all.
TEST(HistoryLocationTest, TheUrisOptionsReachTheServer)
{
    QLM_REQUIRE_TEST_SERVER();
    const QString uri = TestServer()->uri + QStringLiteral("&application_name=qlm%20o%27brien");
    const QString name = UniqueHistoryConnectionName();
    {
        QSqlDatabase db = OpenHistoryDatabase(ParseHistoryLocation(uri), name, 0);
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral("SHOW application_name")) && query.next());
        EXPECT_EQ(query.value(0).toString(), QStringLiteral("qlm o'brien"));
    }
    QSqlDatabase::removeDatabase(name);
}

// What a URI leaves out, libpq takes from the PG... variables.
TEST(HistoryLocationTest, PgVariablesFillWhatTheUriLeavesOut)
{
    QLM_REQUIRE_TEST_SERVER();
    TestHistory history(StoreKind::PostgreSQL);
    qputenv("PGHOST", TestServer()->host.toUtf8());
    qputenv("PGUSER", TestServer()->user.toUtf8());
    qputenv("PGDATABASE", history.Location().database.toUtf8());
    {
        HistoryStore store(ParseHistoryLocation(QStringLiteral("postgresql://")));
        EXPECT_TRUE(store.Meters().isEmpty());
    }
    qunsetenv("PGHOST");
    qunsetenv("PGUSER");
    qunsetenv("PGDATABASE");
    QSqlQuery query(history.Raw());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT major FROM qlm_schema")) && query.next());
    EXPECT_EQ(query.value(0).toInt(), ProgramSchema.major);
}

// libpq finds the password itself: in the file PGPASSFILE (or ~/.pgpass)
// names, or in PGPASSWORD. The test server asks members of
// qlm_password_users for one.
class PasswordLookupTest : public testing::Test {
protected:
    void SetUp() override
    {
        QLM_REQUIRE_TEST_SERVER();
        role_ = QStringLiteral("qlm_pw_%1").arg(QCoreApplication::applicationPid());
        password_ = QString::number(QRandomGenerator::global()->generate64(), 36);
        Admin(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE qlm_password_users").arg(role_, password_));
        Admin(QStringLiteral("CREATE DATABASE %1 OWNER %1").arg(role_));
        location_ = *TestServer();
        location_.user = role_;
        location_.database = role_;
        location_.uri = QStringLiteral("postgresql://%1@/%1?host=%2").arg(role_, location_.host);
        qunsetenv("PGPASSWORD");
        qputenv("PGPASSFILE", QFile::encodeName(folder_.filePath(QStringLiteral("none"))));
    }
    void TearDown() override
    {
        qunsetenv("PGPASSWORD");
        qunsetenv("PGPASSFILE");
        if (!role_.isEmpty()) {
            Admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(role_));
            Admin(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role_));
        }
    }
    void Admin(const QString& statement)
    {
        const QString name = UniqueHistoryConnectionName();
        {
            QSqlDatabase db = OpenHistoryDatabase(*TestServer(), name, 0);
            QSqlQuery query(db);
            EXPECT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase(name);
    }
    HistoryError::Problem Opening()
    {
        try {
            HistoryStore store(location_);
            return HistoryError::Problem::BadLocation; // opened: no problem to tell
        } catch (const HistoryError& error) {
            EXPECT_FALSE(error.fullText().contains(password_));
            return error.problem();
        }
    }

    QTemporaryDir folder_;
    QString role_;
    QString password_;
    HistoryLocation location_;
};

TEST_F(PasswordLookupTest, NoPasswordAnywhereIsRefusedByTheServer)
{
    EXPECT_EQ(Opening(), HistoryError::Problem::Unavailable);
}

TEST_F(PasswordLookupTest, APassFileGivesIt)
{
    QFile file(folder_.filePath(QStringLiteral("pgpass")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("*:*:*:%1:%2\n").arg(role_, password_).toUtf8());
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    qputenv("PGPASSFILE", QFile::encodeName(file.fileName()));
    EXPECT_EQ(Opening(), HistoryError::Problem::BadLocation);
}

TEST_F(PasswordLookupTest, PgPasswordGivesIt)
{
    qputenv("PGPASSWORD", password_.toUtf8());
    EXPECT_EQ(Opening(), HistoryError::Problem::BadLocation);
}

} // namespace
