// Every read the window ends goes into the history the settings name: the
// real window against the simulated meter on a pseudo-terminal, the history
// an SQLite file or a database on the test run's PostgreSQL server.
#include "history_database_dialog.h"
#include "own_port.h"
#include "protocol/silence_diagnosis.h"
#include "history_error.h"
#include "history_fixture.h"
#include "history/history_timeout.h"
#include "history_setting.h"
#include "history_store.h"
#include "model_reads.h"
#include "read_fixture.h"
#include "read_keeper.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTimer>

namespace {

class KeepingFixture : public ReadFixture {
protected:
    void TearDown() override
    {
        SetHistoryDatabaseSetting(QString());
        SetHistoryTimeoutSetting(DefaultHistoryTimeoutSeconds);
        form_.reset();
        history_.reset();
        ReadFixture::TearDown();
    }

    // The window keeps its reads in `history` from now on.
    void KeepIn(StoreKind kind)
    {
        history_ = std::make_unique<TestHistory>(kind);
        SetHistoryDatabaseSetting(history_->Argument());
    }

    // The texts of one row of the window's table.
    std::array<QString, 6> GridRow(int row) const
    {
        std::array<QString, 6> cells;
        for (int column = 0; column < 6; ++column)
            cells[std::size_t(column)] = form_->StringGrid1->Cells(column, row);
        return cells;
    }
    // Rows 0 to 34.
    QList<std::array<QString, 6>> Grid() const
    {
        QList<std::array<QString, 6>> rows;
        for (int row = 0; row <= 34; ++row)
            rows.append(GridRow(row));
        return rows;
    }

    // What the window kept of its read, against the meter's own archive:
    // the records of `plan` with the fields the simulator sent, the rows the
    // table showed (`grid`), the meter the read's connection identified.
    void ExpectKeptAsRead(const KeptRead& kept, const ModelReadPlan& plan, ReadEnding ending,
                          const QList<std::array<QString, 6>>& grid) const
    {
        const KeptRead model = ModelRead(sim_->Model(), plan);
        EXPECT_EQ(kept.meter.serial, form_->nomerqlm->text().trimmed());
        EXPECT_FALSE(kept.meter.serial.isEmpty());
        EXPECT_EQ(kept.meter.port, OwnPortPath(sim_->PortPath()));
        EXPECT_EQ(kept.meter.address, 1);
        EXPECT_EQ(kept.meter.link, KeptLink::Direct);
        EXPECT_EQ(kept.meter.diameter, form_->diameter->text().trimmed());
        EXPECT_EQ(kept.dayMode, plan.dayMode);
        EXPECT_EQ(kept.startDate, plan.start);
        EXPECT_EQ(kept.startHour, plan.startHour);
        EXPECT_EQ(kept.recordsAsked, model.recordsAsked);
        EXPECT_EQ(kept.reverse, plan.reverse);
        EXPECT_EQ(kept.readAt, now_);
        EXPECT_EQ(kept.ending, ending);
        ASSERT_EQ(kept.records.size(), model.records.size());
        for (qsizetype k = 0; k < model.records.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "record " << k);
            const KeptRecord& a = model.records[k];
            const KeptRecord& b = kept.records[k];
            ExpectSameAnswers(a, b);
            EXPECT_EQ(b.label, a.label);
            EXPECT_EQ(b.cells, grid[k + 1]);
        }
        EXPECT_EQ(kept.totals, grid[kept.records.size() + 1]);
    }

    std::unique_ptr<TestHistory> history_;
};

class WindowKeepingTest : public KeepingFixture, public testing::WithParamInterface<StoreKind> {
protected:
    void SetUp() override
    {
        KeepingFixture::SetUp();
        if (GetParam() == StoreKind::PostgreSQL)
            QLM_REQUIRE_TEST_SERVER();
        KeepIn(GetParam());
    }
};

TEST_P(WindowKeepingTest, ADayAndAMonthReadLandWholeWithTheMetersValues)
{
    TForm1& form = Start();
    QSignalSpy kept(form.Keeper, &ReadKeeper::Kept);
    Read(form.ButtonS, {2014, 10, 14}, 5);
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    ASSERT_EQ(kept.size(), 1);
    const QList<std::array<QString, 6>> dayGrid = Grid();
    const QString dayFrom = form.Shown.read.fromText;
    ASSERT_EQ(dayGrid[26][0], QStringLiteral("За 24 ч "));

    form.RadioButton2->click();
    Read(form.ButtonM, {2014, 2, 1}, 0);
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    ASSERT_EQ(kept.size(), 2);

    const QList<KeptRead> reads = KeptReads(history_->Location());
    ASSERT_EQ(reads.size(), 2);
    ModelReadPlan month;
    month.dayMode = false;
    month.start = QDate(2014, 2, 1);
    month.reverse = true;
    {
        SCOPED_TRACE("the month, read last");
        ExpectKeptAsRead(reads[0], month, ReadEnding::Whole, Grid());
        EXPECT_EQ(reads[0].fromText, form.Shown.read.fromText);
        EXPECT_EQ(reads[0].toText, form.Shown.read.toText);
        EXPECT_EQ(reads[0].records.size(), 29);
        EXPECT_EQ(reads[0].totals[0], QStringLiteral("За 28 дн"));
        EXPECT_EQ(reads[0].id, kept[1][0].toLongLong());
    }
    ModelReadPlan day;
    day.start = QDate(2014, 10, 14);
    day.startHour = 5;
    SCOPED_TRACE("the day");
    ExpectKeptAsRead(reads[1], day, ReadEnding::Whole, dayGrid);
    EXPECT_EQ(reads[1].fromText, dayFrom);
    EXPECT_EQ(reads[1].fromText, QStringLiteral("05:59 14-10"));
    // Both reads are of one meter, found again by its serial number.
    EXPECT_EQ(HistoryStore(history_->Location()).Meters().size(), 1);
}

TEST_P(WindowKeepingTest, AReadStoppedEarlyWithUnansweredRecordsKeepsWhatItHasAndNoZeros)
{
    TForm1& form = Start();
    const int october = 9 * 744;
    sim_->SetMissingRecords({october + 2 * 24, october + 4 * 24});
    sim_->OnRequest(MeterSim::ArchiveRequestOf(october + 6 * 24), [&] { form.ButtonM->click(); });
    Read(form.ButtonM, {2014, 10, 1}, 0);
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    ASSERT_EQ(form.StringGrid1->Cells(0, 8), QStringLiteral("За 06 дн"));

    const QList<KeptRead> reads = KeptReads(history_->Location());
    ASSERT_EQ(reads.size(), 1);
    ModelReadPlan plan;
    plan.dayMode = false;
    plan.start = QDate(2014, 10, 1);
    plan.records = 7;
    plan.unanswered = {2, 4};
    ExpectKeptAsRead(reads[0], plan, ReadEnding::Stopped, Grid());
    EXPECT_EQ(reads[0].recordsAsked, 32);
    EXPECT_EQ(reads[0].toText, form.Shown.read.toText);
    // Where the meter said nothing, neither the table nor the history has a number.
    EXPECT_EQ(reads[0].records[2].cells[1], QString());
    EXPECT_EQ(reads[0].records[2].volume, std::nullopt);
    EXPECT_EQ(reads[0].records[2].operatingMinutes, std::nullopt);
    if (GetParam() == StoreKind::SQLite) {
        QSqlQuery nulls(history_->Raw());
        ASSERT_TRUE(nulls.exec("SELECT count(*) FROM qlm_record WHERE volume IS NULL AND volume_field IS NULL "
                               "AND operating_minutes IS NULL AND time_field IS NULL"));
        ASSERT_TRUE(nulls.next());
        EXPECT_EQ(nulls.value(0).toInt(), 2);
    }
}

// Another program holds the history locked: the window is free as soon as
// its read ends, the history is waited for on a thread of its own for the
// setting's time-out, and then the one message of a read not kept is shown.
TEST_P(WindowKeepingTest, ALockedHistoryNeverHoldsTheWindow)
{
    TForm1& form = Start();
    HistoryStore made(history_->Location()); // its tables, to be locked
    SetHistoryTimeoutSetting(1);
    QSqlQuery lock(history_->Raw());
    for (const QString& statement : GetParam() == StoreKind::SQLite
                                        ? QStringList{"BEGIN EXCLUSIVE"}
                                        : QStringList{"BEGIN", "LOCK TABLE qlm_read IN ACCESS EXCLUSIVE MODE"})
        ASSERT_TRUE(lock.exec(statement));
    QSignalSpy notKept(form.Keeper, &ReadKeeper::NotKept);
    QSignalSpy settled(form.Keeper, &ReadKeeper::Settled);
    ChooseStart(form, {2014, 10, 14}, 5);
    form.ButtonS->click();

    EXPECT_TRUE(form.Keeper->Keeping());
    EXPECT_EQ(notKept.size(), 0);
    EXPECT_TRUE(form.ButtonS->isEnabled());
    EXPECT_EQ(form.ButtonS->text(), QStringLiteral("За сутки"));
    ASSERT_TRUE(settled.wait(60000));
    ASSERT_EQ(notKept.size(), 1);
    EXPECT_TRUE(notKept[0][0].toString().startsWith(
        QStringLiteral("Чтение не сохранено в журнале: Журнал чтений занят другой программой")))
        << notKept[0][0].toString().toStdString();
    lock.exec(QStringLiteral("ROLLBACK"));
}

INSTANTIATE_TEST_SUITE_P(Stores, WindowKeepingTest, testing::Values(StoreKind::SQLite, StoreKind::PostgreSQL),
                         StoreKindName);

using KeepingTest = KeepingFixture;

TEST_F(KeepingTest, WithNoSettingTheReadGoesToTheUsersOwnFileInTheirDataFolder)
{
    TForm1& form = Start();
    now_ = QDateTime(QDate(2014, 10, 14), QTime(3, 30));
    Read(form.ButtonS, {2014, 10, 14}, 0);
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    const HistoryLocation own = HistoryLocationSetting();
    ASSERT_EQ(own.kind, HistoryLocation::Kind::SQLite);
    EXPECT_TRUE(own.file.startsWith(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QLatin1Char('/')))
        << own.file.toStdString();
    const QList<KeptRead> reads = KeptReads(own);
    ASSERT_EQ(reads.size(), 1);
    // The present cut the day after its hour 2.
    EXPECT_EQ(reads[0].ending, ReadEnding::CutByPresent);
    EXPECT_EQ(reads[0].records.size(), 3);
    EXPECT_EQ(reads[0].recordsAsked, 25);
}

TEST_F(KeepingTest, ALostLineKeepsTheRecordsReadAndTheErrorThatEndedThem)
{
    KeepIn(StoreKind::SQLite);
    TForm1& form = Start();
    sim_->OnRequest(MeterSim::ArchiveRequestOf(7011), [this] { sim_->ClosePeer(); });
    Read(form.ButtonS, {2014, 10, 14}, 0);
    ASSERT_EQ(errors_.size(), 1);

    const QList<KeptRead> reads = KeptReads(history_->Location());
    ASSERT_EQ(reads.size(), 1);
    const KeptRead& read = reads[0];
    EXPECT_EQ(read.ending, ReadEnding::LineLost);
    EXPECT_EQ(read.message, errors_[0]);
    EXPECT_TRUE(read.message.startsWith(QStringLiteral("Связь со счётчиком потеряна: прочитано 3 записи из 25\n")))
        << read.message.toStdString();
    ASSERT_EQ(read.records.size(), 4);
    EXPECT_TRUE(read.records[2].volume.has_value());
    EXPECT_FALSE(read.records[3].volumeAnswered);
    // The table, the read's outputs and the history get the totals of hours 0 to 2.
    EXPECT_EQ(read.totals[0], QStringLiteral("За 02 ч "));
    EXPECT_EQ(form.StringGrid1->Cells(0, 5), read.totals[0]);
    EXPECT_EQ(QStringList(read.totals.begin(), read.totals.end()), form.Shown.read.facts.brokenOffTotals);
    EXPECT_EQ(read.toText, QStringLiteral("03:59 14-10"));
}

TEST_F(KeepingTest, AReadInWhichNoMeterAnsweredLeavesNothing)
{
    KeepIn(StoreKind::SQLite);
    TForm1& form = Start();
    sim_->SetSilent(true);
    now_ = QDateTime(QDate(2014, 10, 14), QTime(2, 30));
    QSignalSpy kept(form.Keeper, &ReadKeeper::Kept);
    QSignalSpy notKept(form.Keeper, &ReadKeeper::NotKept);
    Read(form.ButtonS, {2014, 10, 14}, 0);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(errors_, QStringList{SilentMeterText(LineHeard::Nothing)});
    EXPECT_EQ(kept.size() + notKept.size(), 0);
    EXPECT_FALSE(QFile::exists(history_->Location().file));
}

struct UnusableCase {
    const char* name;
    std::function<QString(const QString& folder)> setting; // the setting, made in the test's folder
    const char* named;                                      // what the message names
};

class UnusableHistoryTest : public KeepingFixture, public testing::WithParamInterface<UnusableCase> {};

// The history cannot be written: the read, its table and the window are as
// without a history, and one message says the read was not kept and why.
TEST_P(UnusableHistoryTest, CostsTheReadNothingAndSaysSoOnce)
{
    TForm1& form = Start();
    const QString setting = GetParam().setting(Folder());
    SetHistoryDatabaseSetting(setting);
    const QByteArray bytesBefore = FileBytes(setting);
    now_ = QDateTime(QDate(2014, 10, 14), QTime(3, 30));
    QSignalSpy notKept(form.Keeper, &ReadKeeper::NotKept);
    Read(form.ButtonS, {2014, 10, 14}, 0);
    ASSERT_EQ(notKept.size(), 1);
    // Shown once the read has ended and the event loop runs.
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].startsWith(QStringLiteral("Чтение не сохранено в журнале: "))) << errors_[0].toStdString();
    EXPECT_TRUE(errors_[0].contains(QString::fromUtf8(GetParam().named))) << errors_[0].toStdString();
    EXPECT_EQ(errors_[0], notKept[0][0].toString());

    ExpectTable(ExpectedTable(Hours(7008, 3), DayLabels(3), QStringLiteral("За 02 ч ")));
    ExpectReadEnded();
    EXPECT_TRUE(form.findChild<QAction*>(QStringLiteral("actionConsumptionChart"))->isEnabled());

    // Another history from the settings: the next read is kept.
    KeepIn(StoreKind::SQLite);
    errors_.clear();
    Read(form.ButtonS, {2014, 10, 14}, 0);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_EQ(KeptReads(history_->Location()).size(), 1);
    // The history that could not be used is left as it was.
    EXPECT_EQ(FileBytes(setting), bytesBefore);
}

QString CorruptFile(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("corrupt.sqlite"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray("SQLite format 3").append('\0').append(QByteArray(4080, '\x5a')));
    return path;
}

INSTANTIATE_TEST_SUITE_P(
    Histories, UnusableHistoryTest,
    testing::Values(UnusableCase{"CorruptFile", CorruptFile, "corrupt.sqlite"},
                    // A socket folder with no server in it: libpq gives up at once.
                    UnusableCase{"ServerDown",
                                 [](const QString& folder) {
                                     return QStringLiteral("postgresql://qlm@/qlm?host=") + folder;
                                 },
                                 "postgresql://qlm@/qlm?host="},
                    UnusableCase{"FolderInPlaceOfTheFile",
                                 [](const QString& folder) {
                                     QDir(folder).mkpath(QStringLiteral("history.sqlite"));
                                     return QDir(folder).filePath(QStringLiteral("history.sqlite"));
                                 },
                                 "history.sqlite"}),
    [](const auto& info) { return std::string(info.param.name); });

// Answers the dialog the menu item opens with `text`, and gives what the
// dialog said about it (empty when it was taken).
QString AnswerDatabaseDialog(QAction* action, const QString& text, bool* stillOpen)
{
    QString problem;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<HistoryDatabaseDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->Edit()->setText(text);
        dialog->accept();
        problem = dialog->Problem()->isVisible() ? dialog->Problem()->text() : QString();
        *stillOpen = dialog->isVisible();
        if (*stillOpen)
            dialog->reject();
    });
    action->trigger();
    return problem;
}

TEST_F(KeepingTest, TheDatabaseIsChosenFromTheTablesMenuAndAPasswordIsRefused)
{
    TForm1& form = Start();
    auto* action = form.findChild<QAction*>(QStringLiteral("actionHistoryDatabase"));
    ASSERT_TRUE(action);
    ASSERT_TRUE(form.StringGrid1->actions().contains(action));
    form.show();

    bool open = false;
    EXPECT_EQ(AnswerDatabaseDialog(action, QStringLiteral("postgresql://qlm@db.example/qlm?sslmode=require"), &open),
              QString());
    EXPECT_FALSE(open);
    EXPECT_EQ(HistoryDatabaseSetting(), QStringLiteral("postgresql://qlm@db.example/qlm?sslmode=require"));

    const QString refused = AnswerDatabaseDialog(action, QStringLiteral("postgresql://qlm:secret@db.example/qlm"), &open);
    EXPECT_TRUE(open);
    EXPECT_TRUE(refused.contains(QStringLiteral("пароль"))) << refused.toStdString();
    EXPECT_FALSE(refused.contains(QStringLiteral("secret")));
    EXPECT_EQ(HistoryDatabaseSetting(), QStringLiteral("postgresql://qlm@db.example/qlm?sslmode=require"));

    EXPECT_EQ(AnswerDatabaseDialog(action, QStringLiteral("  "), &open), QString());
    EXPECT_EQ(HistoryDatabaseSetting(), QString());
    EXPECT_EQ(HistoryLocationSetting().file, DefaultHistoryLocation().file);

    // Not while a flow holds the window.
    {
        FlowLock flow(form.Gate());
        EXPECT_FALSE(action->isEnabled());
    }
    EXPECT_TRUE(action->isEnabled());
}

} // namespace
