// qlm-stat read and batch keep every read in the history, as processes
// against the qlm-sim program: the history they are given, the user's own
// file, none with --no-history, and exit code 4 with the files written when
// the history cannot keep a read.
#include "archive_model.h"
#include "cli/batch_summary.h"
#include "history_fixture.h"
#include "history_store.h"
#include "model_reads.h"
#include "program_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QString NotKept = QStringLiteral("Чтение не сохранено в журнале: ");

class ProgramKeepingTest : public ProgramFixture {};

// The fields and numbers the history keeps against those the meter's
// archive model sends for the same records.
void ExpectModelsValues(const KeptRead& kept, const ArchiveModel& model, const ModelReadPlan& plan)
{
    const KeptRead expected = ModelRead(model, plan);
    EXPECT_EQ(kept.dayMode, plan.dayMode);
    EXPECT_EQ(kept.startDate, plan.start);
    EXPECT_EQ(kept.reverse, plan.reverse);
    EXPECT_EQ(kept.recordsAsked, expected.recordsAsked);
    ASSERT_EQ(kept.records.size(), expected.records.size());
    for (qsizetype k = 0; k < kept.records.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "record " << k);
        EXPECT_EQ(kept.records[k].hourIndex, expected.records[k].hourIndex);
        EXPECT_EQ(kept.records[k].volumeField, expected.records[k].volumeField);
        EXPECT_EQ(kept.records[k].volume, expected.records[k].volume);
        EXPECT_EQ(kept.records[k].timeField, expected.records[k].timeField);
        EXPECT_EQ(kept.records[k].operatingMinutes, expected.records[k].operatingMinutes);
        EXPECT_EQ(kept.records[k].label, expected.records[k].label);
    }
}

class ProgramStoreTest : public ProgramKeepingTest, public testing::WithParamInterface<StoreKind> {
protected:
    void SetUp() override
    {
        ProgramKeepingTest::SetUp();
        if (GetParam() == StoreKind::PostgreSQL)
            QLM_REQUIRE_TEST_SERVER();
        history_ = std::make_unique<TestHistory>(GetParam());
    }
    void TearDown() override
    {
        history_.reset();
        ProgramKeepingTest::TearDown();
    }
    std::unique_ptr<TestHistory> history_;
};

TEST_P(ProgramStoreTest, ReadKeepsItsMonthWholeInTheHistoryItIsGiven)
{
    const QString port = StartSim({QStringLiteral("--serial"), QStringLiteral("20017")});
    ASSERT_FALSE(port.isEmpty());
    QByteArray errors;
    ASSERT_EQ(RunStat({"read", "--port", port, "--month", "2014-10", "--reverse", "--csv", "month.csv", "--database",
                       history_->Argument()},
                      &errors),
              0)
        << errors.toStdString();
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("month.csv"))));
    EXPECT_FALSE(QFile::exists(OwnHistory()));

    const QList<KeptRead> reads = KeptReads(history_->Location());
    ASSERT_EQ(reads.size(), 1);
    const KeptRead& read = reads[0];
    EXPECT_EQ(read.meter.serial, QStringLiteral("20017"));
    EXPECT_EQ(read.meter.port, port);
    EXPECT_EQ(read.ending, ReadEnding::Whole);
    EXPECT_EQ(read.totals[0], QStringLiteral("За 31 дн"));
    ModelReadPlan plan;
    plan.dayMode = false;
    plan.start = QDate(2014, 10, 1);
    plan.reverse = true;
    ExpectModelsValues(read, ArchiveModel(1), plan);
}

TEST_P(ProgramStoreTest, ABatchKeepsEveryMetersReadAsItEnds)
{
    const QString port = StartSim({QStringLiteral("--address"), QStringLiteral("1-2")});
    ASSERT_FALSE(port.isEmpty());
    QByteArray errors;
    // Nobody answers at address 3: nothing to keep of it.
    ASSERT_EQ(RunStat({"batch", "--port", port, "--day", "2014-10-14", "--out", "out", "--addresses", "1-3",
                       "--database", history_->Argument()},
                      &errors),
              1)
        << errors.toStdString();
    EXPECT_FALSE(errors.contains(NotKept.toUtf8())) << errors.toStdString();

    HistoryStore store(history_->Location());
    const QList<HistoryMeter> meters = store.Meters();
    ASSERT_EQ(meters.size(), 2);
    for (int address : {1, 2}) {
        SCOPED_TRACE(address);
        const std::optional<HistoryMeter> meter = store.MeterBySerial(QString::number(20000 + address));
        ASSERT_TRUE(meter);
        EXPECT_EQ(meter->address, address);
        const QList<HistoryReadSummary> reads = store.Reads(meter->id);
        ASSERT_EQ(reads.size(), 1);
        ModelReadPlan plan;
        plan.start = QDate(2014, 10, 14);
        ExpectModelsValues(store.LoadRead(reads[0].id), ArchiveModel(std::uint64_t(address)), plan);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, ProgramStoreTest, testing::Values(StoreKind::SQLite, StoreKind::PostgreSQL),
                         StoreKindName);

TEST_F(ProgramKeepingTest, WithoutDatabaseTheUsersOwnFileAndWithNoHistoryNothing)
{
    const QString port = StartSim();
    ASSERT_FALSE(port.isEmpty());
    const QStringList read{"read", "--port", port, "--day", "2014-10-14", "--csv", "day.csv"};
    ASSERT_EQ(RunStat(read + QStringList{"--no-history"}), 0);
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("day.csv"))));
    EXPECT_FALSE(QDir(Path(QStringLiteral("data"))).exists());

    ASSERT_EQ(RunStat(read), 0);
    HistoryLocation own;
    own.file = OwnHistory();
    const QList<KeptRead> reads = KeptReads(own);
    ASSERT_EQ(reads.size(), 1);
    EXPECT_EQ(reads[0].meter.serial, QStringLiteral("12345"));
    EXPECT_EQ(reads[0].records.size(), 25);
}

// A history the read cannot be kept in: made in the test's folder, and what
// the message names.
struct UnusableCase {
    const char* name;
    std::function<QString(const QString& folder)> make;
    const char* named;
};

QString CorruptFile(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("corrupt.sqlite"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray("SQLite format 3").append('\0').append(QByteArray(4080, '\x5a')));
    return path;
}

// A history another program holds its write lock on for the whole test.
QString LockedFile(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("locked.sqlite"));
    HistoryLocation location;
    location.file = path;
    { HistoryStore made(location); }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
    db.setDatabaseName(path);
    if (db.open())
        QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    return path;
}

class UnusableHistoryTest : public ProgramKeepingTest, public testing::WithParamInterface<UnusableCase> {
protected:
    void TearDown() override
    {
        if (QSqlDatabase::contains(QStringLiteral("holder"))) {
            QSqlDatabase::database(QStringLiteral("holder")).close();
            QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        }
        ProgramKeepingTest::TearDown();
    }
};

TEST_P(UnusableHistoryTest, ReadWritesItsFilesSaysWhyAndExits4)
{
    const QString database = GetParam().make(folder_.path());
    const QByteArray before = FileBytes(database);
    const QString port = StartSim();
    ASSERT_FALSE(port.isEmpty());
    QByteArray errors;
    // A locked history is waited for a second, not the default half minute.
    EXPECT_EQ(RunStat({"read", "--port", port, "--day", "2014-10-14", "--csv", "day.csv", "--pdf", "day.pdf",
                       "--database", database, "--db-timeout", "1"},
                      &errors),
              4);
    const QString text = QString::fromUtf8(errors);
    EXPECT_EQ(text.count(QStringLiteral("qlm-stat: ") + NotKept), 1) << errors.toStdString();
    // The server's reason too, on the same line.
    const QString said = text.mid(text.indexOf(NotKept)).section(QLatin1Char('\n'), 0, 0);
    EXPECT_GT(said.size(), NotKept.size() + QString::fromUtf8(GetParam().named).size() + 10) << said.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(GetParam().named))) << errors.toStdString();
    EXPECT_TRUE(FileBytes(Path(QStringLiteral("day.csv"))).contains("2014-10-15T00:59"));
    EXPECT_TRUE(FileBytes(Path(QStringLiteral("day.pdf"))).startsWith("%PDF"));
    EXPECT_EQ(FileBytes(database), before);
}

TEST_P(UnusableHistoryTest, ABatchNotesItOnEveryMetersLineGoesOnAndExits4)
{
    const QString database = GetParam().make(folder_.path());
    const QString port = StartSim({QStringLiteral("--address"), QStringLiteral("1-2")});
    ASSERT_FALSE(port.isEmpty());
    QByteArray errors;
    EXPECT_EQ(RunStat({"batch", "--port", port, "--day", "2014-10-14", "--out", "out", "--addresses", "1-2",
                       "--database", database, "--db-timeout", "1"},
                      &errors),
              4);
    EXPECT_EQ(QString::fromUtf8(errors).count(NotKept), 2) << errors.toStdString();
    const QMap<QString, QStringList> summary =
        ParseSummary(FileBytes(Path(QStringLiteral("out/summary_2014-10-14T00.csv"))));
    ASSERT_EQ(summary.size(), 2);
    for (const QStringList& line : summary) {
        EXPECT_TRUE(line.value(NoteField).startsWith(QStringLiteral("чтение не сохранено в журнале: ")))
            << line.value(NoteField).toStdString();
        EXPECT_TRUE(line.value(NoteField).contains(QString::fromUtf8(GetParam().named)));
        EXPECT_TRUE(QFile::exists(QDir(Path(QStringLiteral("out"))).filePath(line.value(FileField))));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Histories, UnusableHistoryTest,
    testing::Values(UnusableCase{"CorruptFile", CorruptFile, "corrupt.sqlite"},
                    UnusableCase{"LockedFile", LockedFile, "locked.sqlite"},
                    UnusableCase{"ServerDown",
                                 [](const QString& folder) {
                                     return QStringLiteral("postgresql://qlm@/qlm?host=") + folder;
                                 },
                                 "postgresql://qlm@/qlm?host="}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramKeepingTest, ADatabaseThatNamesNoHistoryIsAUsageErrorBeforeTheLineIsOpened)
{
    QByteArray errors;
    EXPECT_EQ(RunStat({"read", "--port", "/dev/null", "--day", "2014-10-14", "--database",
                       "postgresql://qlm:secret@db.example/qlm"},
                      &errors),
              2);
    EXPECT_TRUE(errors.startsWith("qlm-stat: --database")) << errors.toStdString();
    EXPECT_FALSE(errors.contains("secret"));
    EXPECT_EQ(errors.count('\n'), 1);
}

} // namespace
