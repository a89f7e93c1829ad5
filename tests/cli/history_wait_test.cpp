// A history another session holds locked never hangs qlm-stat: every
// statement waits at most --db-timeout, a signal ends the wait at once, a
// modem call is hung up before the read is kept; and libpq's keyword form
// names a server, never a file.
#include "fixed_present.h"
#include "history_fixture.h"
#include "history_store.h"
#include "program_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <csignal>

namespace {

const QString NotKept = QStringLiteral("Чтение не сохранено в журнале: ");
const QString Busy = QStringLiteral("Журнал чтений занят другой программой");

class HistoryWaitTest : public ProgramFixture, public testing::WithParamInterface<StoreKind> {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        if (GetParam() == StoreKind::PostgreSQL)
            QLM_REQUIRE_TEST_SERVER();
        history_ = std::make_unique<TestHistory>(GetParam());
        HistoryStore made(history_->Location()); // its tables
    }
    void TearDown() override
    {
        Unlock();
        history_.reset();
        ProgramFixture::TearDown();
    }

    // Another session takes the lock a read's keeping needs, and keeps it.
    void Lock()
    {
        QSqlDatabase raw = history_->Raw();
        QSqlQuery query(raw);
        const QStringList statements = GetParam() == StoreKind::SQLite
                                           ? QStringList{"BEGIN EXCLUSIVE"}
                                           : QStringList{"BEGIN", "LOCK TABLE qlm_read IN ACCESS EXCLUSIVE MODE"};
        for (const QString& statement : statements)
            ASSERT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
        locked_ = true;
    }
    void Unlock()
    {
        if (!locked_)
            return;
        QSqlQuery(history_->Raw()).exec(QStringLiteral("ROLLBACK"));
        locked_ = false;
    }

    // Starts qlm-stat with the test's environment; it runs while the test goes on.
    void StartStat(QProcess& program, const QStringList& arguments) const
    {
        ProgramFixture::StartStat(program, arguments);
        ASSERT_TRUE(program.waitForStarted());
    }

    // Waits until the program's standard error holds `text`; all of it so far.
    static QByteArray ErrorsUntil(QProcess& program, const QByteArray& text)
    {
        QByteArray errors;
        while (!errors.contains(text) && program.state() == QProcess::Running) {
            program.waitForReadyRead(1000);
            errors += program.readAllStandardError();
        }
        return errors;
    }

    std::unique_ptr<TestHistory> history_;
    bool locked_ = false;
};

// The lock outlasts --db-timeout: the read is written to its files, not
// kept, and says why; the program ends with 4.
TEST_P(HistoryWaitTest, ALockThatOutlastsTheTimeOutLeavesTheReadNotKept)
{
    const QString port = StartSim();
    ASSERT_FALSE(port.isEmpty());
    Lock();
    QByteArray errors;
    EXPECT_EQ(RunStat({"read", "--port", port, "--day", "2014-10-14", "--csv", "day.csv", "--database",
                       history_->Argument(), "--db-timeout", "1"},
                      &errors),
              4);
    const QString text = QString::fromUtf8(errors);
    EXPECT_TRUE(text.contains(NotKept + Busy)) << errors.toStdString();
    QFile csv(Path(QStringLiteral("day.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(csv.readAll().contains("2014-10-14T00:59"));
    Unlock();
    EXPECT_TRUE(KeptReads(history_->Location()).isEmpty());
}

// Ctrl+C while the history waits ends the wait at once: not kept, the
// files written, the signal's exit code. The time-out is far beyond the
// test's own limit: only the signal can end it in time.
TEST_P(HistoryWaitTest, ASignalWhileTheHistoryWaitsEndsTheWaitAtOnce)
{
    const QString port = StartSim();
    ASSERT_FALSE(port.isEmpty());
    Lock();
    QProcess program;
    StartStat(program, {"read", "--port", port, "--day", "2014-10-14", "--csv", "day.csv", "--database",
                        history_->Argument(), "--db-timeout", "3600"});
    // The meter's line is written once its read has ended: the history is next.
    QByteArray errors = ErrorsUntil(program, "records");
    ASSERT_TRUE(errors.contains("records")) << errors.toStdString();
    ::kill(pid_t(program.processId()), SIGINT);
    ASSERT_TRUE(program.waitForFinished(120000));
    errors += program.readAllStandardError();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 130) << errors.toStdString();
    EXPECT_TRUE(QString::fromUtf8(errors).contains(NotKept)) << errors.toStdString();
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("day.csv"))));
}

// A phone book batch hangs each call up before it keeps the read: the
// modem's hang-up comes while the history is still locked, and only then is
// the lock let go, so the read is kept.
TEST_P(HistoryWaitTest, ABatchHangsTheCallUpBeforeItKeepsTheRead)
{
    const QString log = Path(QStringLiteral("modem.log"));
    const QString link = SimLink();
    sim_.start(QlmSimPath(), {"--modem", "--dial-delay", "0", "--log", log, "--baud", "0", "--link", link});
    while (sim_.waitForReadyRead(10000) && !sim_.canReadLine()) {
    }
    ASSERT_FALSE(QString::fromLocal8Bit(sim_.readLine()).trimmed().isEmpty());
    const QString port = link;
    QFile book(Path(QStringLiteral("book.txt")));
    ASSERT_TRUE(book.open(QIODevice::WriteOnly));
    book.write("101\r\n");
    book.close();
    Lock();
    QProcess program;
    StartStat(program, {"batch", "--port", port, "--day", "2014-10-14", "--out", "out", "--phonebook", "book.txt",
                        "--database", history_->Argument(), "--db-timeout", "3600"});
    // "ATH\r", as the simulator logs it; polled, as the log is another program's.
    const QByteArray hangUp = QByteArray("ATH\r").toHex(' ');
    QElapsedTimer net;
    net.start();
    QByteArray logged;
    while (!logged.contains(hangUp) && program.state() == QProcess::Running && net.elapsed() < 120000) {
        QThread::msleep(20);
        QFile file(log);
        if (file.open(QIODevice::ReadOnly))
            logged = file.readAll();
    }
    EXPECT_TRUE(logged.contains(hangUp));
    Unlock();
    ASSERT_TRUE(program.waitForFinished(120000));
    const QByteArray errors = program.readAllStandardError();
    EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
    EXPECT_EQ(KeptReads(history_->Location()).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, HistoryWaitTest, testing::Values(StoreKind::SQLite, StoreKind::PostgreSQL),
                         StoreKindName);

class KeywordsTest : public ProgramFixture {};

// "host=... dbname=..." is a server, as libpq reads it: the read is kept
// there and no file or folder is named after a keyword; with a password it
// is refused, as a URI with one is, and the password is shown nowhere.
TEST_F(KeywordsTest, LibpqKeywordsNameAServerNeverAFile)
{
    QLM_REQUIRE_TEST_SERVER();
    TestHistory history(StoreKind::PostgreSQL);
    const HistoryLocation& server = history.Location();
    QStringList keywords;
    if (!server.host.isEmpty())
        keywords << QStringLiteral("host=") + server.host;
    if (!server.user.isEmpty())
        keywords << QStringLiteral("user=") + server.user;
    keywords << QStringLiteral("dbname=") + server.database;
    const QString port = StartSim();
    ASSERT_FALSE(port.isEmpty());

    QByteArray errors;
    EXPECT_EQ(RunStat({"read", "--port", port, "--day", "2014-10-14", "--csv", "day.csv", "--database",
                       keywords.join(' ')},
                      &errors),
              0)
        << errors.toStdString();
    EXPECT_EQ(KeptReads(server).size(), 1);

    EXPECT_EQ(RunStat({"read", "--port", port, "--day", "2014-10-14", "--csv", "day2.csv", "--database",
                       keywords.join(' ') + QStringLiteral(" password=sekret42")},
                      &errors),
              2);
    EXPECT_FALSE(errors.contains("sekret42")) << errors.toStdString();
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("day2.csv"))));
    // Only what the first read made, beside the settings: no folder of keywords.
    QStringList made = QDir(folder_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    made.removeAll(QStringLiteral("config"));
    EXPECT_EQ(made, QStringList{"day.csv"});
}

} // namespace
