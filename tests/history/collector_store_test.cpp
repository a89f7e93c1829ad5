// What a collector keeps in the history and asks of it, on both stores:
// range reads as their own kind whose hours join the hours view, the hours
// held answered, the fleet's meters, their leases (two collectors at once on
// the server), the one-collector lock of an SQLite file, and the upgrade of
// a history kept before these.
#include "history/journal_texts.h"
#include "history_error.h"
#include "history_fixture.h"
#include "history_store.h"
#include "model_reads.h"
#include "test_programs.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace {

const ArchiveModel kModel(17);
const QString Serial = QStringLiteral("20017");
constexpr qint64 LeaseMs = 5 * 60 * 1000;

QDateTime At(int day, int hour)
{
    return QDateTime(QDate(2014, 12, day), QTime(hour, 0));
}

KeptRead DayRead(QDate start, int hour = 0, QDateTime readAt = At(1, 9))
{
    ModelReadPlan plan;
    plan.start = start;
    plan.startHour = hour;
    plan.readAt = readAt;
    return ModelRead(kModel, plan);
}

// A range read of `hours` hours after its base at (`base`, `hour`): the
// simulated meter's answers for those hours, stepped on the clock, from the
// day reads of the days they fall on.
KeptRead RangeRead(QDate base, int hour, int hours, QDateTime readAt = At(2, 9))
{
    KeptRead read = DayRead(base, hour, readAt);
    read.range = true;
    read.recordsAsked = hours + 1;
    read.records.clear();
    const HourPoint first = HourPointOf(base, hour);
    for (QDate day = base; read.records.size() < hours + 1; day = day.addDays(1))
        for (KeptRecord record : DayRead(day, 0, readAt).records) {
            const HourPoint point = record.Point();
            if (point >= first + read.records.size() && point <= first + hours && record.hour < 24)
                read.records.append(record);
        }
    return read;
}

qint64 Count(TestHistory& history, const QString& sql)
{
    QSqlQuery query(history.Raw());
    if (!query.exec(sql) || !query.next()) {
        ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
        return -1;
    }
    return query.value(0).toLongLong();
}

void Exec(TestHistory& history, const QString& sql)
{
    QSqlQuery query(history.Raw());
    ASSERT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
}

const HistoryHour* HourAt(const QList<HistoryHour>& hours, HourPoint point)
{
    for (const HistoryHour& h : hours)
        if (h.point == point && !h.reverse)
            return &h;
    return nullptr;
}

LeaseHolder Holder(const char* token, qint64 pid)
{
    return {QString::fromLatin1(token), QStringLiteral("host-") + QString::fromLatin1(token), pid};
}

QStringList MeterNames(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(QStringLiteral("meter-%1").arg(i, 3, 10, QLatin1Char('0')));
    return names;
}

QByteArray NextLine(QProcess& process)
{
    while (!process.canReadLine())
        if (!process.waitForReadyRead(60000))
            return {};
    return process.readLine().trimmed();
}

class CollectorStoreTest : public HistoryTest {};

} // namespace

TEST_P(CollectorStoreTest, ARangeReadIsItsOwnKindAndItsHoursJoinTheHoursView)
{
    HistoryStore store(History().Location());
    // Base 21:00 on the 14th, then 22:00 to 02:00 of the 15th.
    const KeptRead range = RangeRead({2014, 10, 14}, 21, 5);
    const std::int64_t rangeId = store.Keep(range);
    const std::int64_t meter = store.Meters().first().id;

    const KeptRead loaded = store.LoadRead(rangeId);
    ExpectSameRead(range, loaded);
    EXPECT_TRUE(loaded.range);
    EXPECT_TRUE(loaded.dayMode);
    const HistoryReadSummary summary = store.Reads(meter).first();
    EXPECT_TRUE(summary.range);
    EXPECT_EQ(summary.records, 6);
    EXPECT_EQ(JournalReadCells(summary).first(), QStringLiteral("часы с 14.10.2014 21:59, 5 ч"));
    EXPECT_TRUE(PastReadCaption(loaded).contains(QStringLiteral("часы с 14.10.2014 21:59, 5 ч")));
    EXPECT_EQ(Count(History(), QStringLiteral("SELECT COUNT(*) FROM qlm_read WHERE read_kind = 'range' AND day_mode = 1")), 1);

    // Its hours are in the view as a day read's, and a day read of the
    // same hours answering alike raises no flag.
    const HourPoint from = HourPointOf({2014, 10, 14}, 21);
    const HourPoint to = HourPointOf({2014, 10, 15}, 2);
    store.Keep(DayRead({2014, 10, 14}, 12, At(3, 9)));
    QList<HistoryHour> hours = store.Hours(meter, from, to).hours;
    ASSERT_EQ(hours.size(), 6);
    for (const HistoryHour& hour : hours) {
        EXPECT_TRUE(hour.Held());
        EXPECT_FALSE(hour.conflict) << HourPointText(hour.point).toStdString();
    }
    EXPECT_EQ(*HourAt(hours, HourPointOf({2014, 10, 15}, 0))->volume, *range.records[3].volume);

    // The next range's base is the last hour held: answered alike it is one
    // hour, answered otherwise it is flagged as any hour read twice is.
    KeptRead next = RangeRead({2014, 10, 15}, 2, 3, At(4, 9));
    next.records[0].volume = *next.records[0].volume + 0.5;
    next.records[0].volumeField = QString::number(*next.records[0].volume, 'f', 3);
    store.Keep(next);
    hours = store.Hours(meter, from, HourPointOf({2014, 10, 15}, 5)).hours;
    EXPECT_EQ(hours.size(), 9);
    EXPECT_TRUE(HourAt(hours, to)->conflict);
    EXPECT_FALSE(HourAt(hours, to + 1)->conflict);
}

TEST_P(CollectorStoreTest, TheHoursHeldAnsweredAndTheNewestAreEachHourOnce)
{
    HistoryStore store(History().Location());
    EXPECT_FALSE(store.NewestAnsweredHour(Serial, false));
    EXPECT_TRUE(store.AnsweredHours(Serial, false, 0, HourPointOf({2015, 1, 1}, 0)).isEmpty());

    ModelReadPlan gaps;
    gaps.start = QDate(2014, 10, 14);
    gaps.readAt = At(1, 9);
    gaps.unanswered = {3, 4};
    gaps.volumeOnly = {6};
    store.Keep(ModelRead(kModel, gaps));                  // hours 0-24 of the 14th, 3, 4 and 6 not whole
    store.Keep(RangeRead({2014, 10, 14}, 23, 4, At(2, 9))); // 23:00 again, then 00:00 to 03:00 of the 15th
    KeptRead wrong = RangeRead({2014, 10, 15}, 3, 5, At(3, 9));
    wrong.markedWrong = true;
    store.Keep(wrong);
    ModelReadPlan reverse = gaps;
    reverse.reverse = true;
    reverse.start = QDate(2014, 10, 20);
    reverse.unanswered = {};
    reverse.volumeOnly = {};
    store.Keep(ModelRead(kModel, reverse));

    const HourPoint day = HourPointOf({2014, 10, 14}, 0);
    QList<HourPoint> expected;
    for (int h = 0; h <= 27; ++h)
        if (h != 3 && h != 4 && h != 6)
            expected.append(day + h);
    EXPECT_EQ(store.AnsweredHours(Serial, false, day, day + 40), expected);
    EXPECT_EQ(store.AnsweredHours(Serial, false, day + 2, day + 7), (QList<HourPoint>{day + 2, day + 5, day + 7}));
    EXPECT_EQ(store.NewestAnsweredHour(Serial, false), day + 27); // the read marked wrong counts for nothing
    EXPECT_EQ(store.NewestAnsweredHour(Serial, true), HourPointOf({2014, 10, 21}, 0));
    EXPECT_EQ(store.NewestAnsweredHour(QStringLiteral(" 20017 "), false), day + 27);
    EXPECT_FALSE(store.NewestAnsweredHour(QStringLiteral("2001"), false));
}

TEST_P(CollectorStoreTest, AFleetMeterIsFiledOnceByItsName)
{
    HistoryStore store(History().Location());
    const std::int64_t pump = store.FileFleetMeter(QStringLiteral("Насосная"), QString(), QStringLiteral("север"));
    const std::int64_t boiler = store.FileFleetMeter(QStringLiteral("Котельная"), QStringLiteral("30001"), QString());
    // Identified at its first read; a later filing without a serial keeps it.
    EXPECT_EQ(store.FileFleetMeter(QStringLiteral("Насосная"), QStringLiteral(" 20017 "), QStringLiteral("север")), pump);
    EXPECT_EQ(store.FileFleetMeter(QStringLiteral("Насосная"), QString(), QStringLiteral("юг")), pump);
    EXPECT_NE(boiler, pump);
    const QList<FleetMeterRow> fleet = store.FleetMeters();
    ASSERT_EQ(fleet.size(), 2);
    EXPECT_EQ(fleet[0].name, QStringLiteral("Насосная"));
    EXPECT_EQ(fleet[0].serial, Serial);
    EXPECT_EQ(fleet[0].group, QStringLiteral("юг"));
    EXPECT_EQ(fleet[1].serial, QStringLiteral("30001"));
    EXPECT_EQ(fleet[1].group, QString());
    const QList<FleetLease> leases = store.Leases();
    ASSERT_EQ(leases.size(), 2);
    EXPECT_TRUE(leases[0].token.isEmpty());
}

// One collector after another on either store: a lease is taken once, held
// against another until it expires, renewed only by its holder, and a read
// is kept only under a lease its collector still holds.
TEST_P(CollectorStoreTest, ALeaseIsHeldUntilItExpiresOrIsGivenBack)
{
    QDateTime now(QDate(2015, 3, 10), QTime(2, 0), Qt::UTC);
    HistoryStore store(History().Location());
    store.SetPresent([&now] { return now; });
    const QStringList names = MeterNames(3);
    for (const QString& name : names)
        store.FileFleetMeter(name, QString(), QString());
    const LeaseHolder a = Holder("a", 101);
    const LeaseHolder b = Holder("b", 202);

    const LeaseHolder c = Holder("c", 303);
    EXPECT_EQ(store.TakeLeases(a, names, 2, LeaseMs), names.mid(0, 2));
    EXPECT_EQ(store.TakeLeases(b, names, 5, LeaseMs), names.mid(2, 1));
    EXPECT_TRUE(store.TakeLeases(b, names, 5, LeaseMs).isEmpty()); // its own is no more to take
    const QList<FleetLease> leases = store.Leases();
    EXPECT_EQ(leases[0].token, QStringLiteral("a"));
    EXPECT_EQ(leases[0].host, QStringLiteral("host-a"));
    EXPECT_EQ(leases[0].pid, 101);
    EXPECT_EQ(leases[0].expiresAt, now.addMSecs(LeaseMs));
    EXPECT_EQ(leases[2].token, QStringLiteral("b"));

    // Renewed while reading, a lease outlives its first term.
    now = now.addSecs(4 * 60);
    EXPECT_EQ(store.RenewLeases(a, names, LeaseMs), names.mid(0, 2));
    EXPECT_EQ(store.RenewLeases(b, names, LeaseMs), names.mid(2, 1));
    now = now.addSecs(4 * 60);
    EXPECT_TRUE(store.TakeLeases(c, names, 5, LeaseMs).isEmpty());
    // b gives its meter back, and c takes it at once.
    store.ReturnLeases(b, names);
    EXPECT_TRUE(store.Leases()[2].token.isEmpty());
    EXPECT_EQ(store.TakeLeases(c, names, 5, LeaseMs), names.mid(2, 1));
    // a stops renewing: its leases expire, and b takes them.
    now = now.addSecs(60);
    EXPECT_EQ(store.TakeLeases(b, names, 5, LeaseMs), names.mid(0, 2));
    // a learns it lost them, and keeps nothing of them.
    EXPECT_TRUE(store.RenewLeases(a, names, LeaseMs).isEmpty());
    KeptRead read = RangeRead({2014, 10, 14}, 5, 3);
    EXPECT_FALSE(store.KeepLeased(read, a, names[0]));
    EXPECT_TRUE(store.Meters().isEmpty());
    const std::optional<std::int64_t> kept = store.KeepLeased(read, b, names[0]);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(store.LoadRead(*kept).range);
    EXPECT_FALSE(store.KeepLeased(read, b, QStringLiteral("no such meter")));
    store.ReturnLeases(a, names); // not a's: nothing changes
    EXPECT_EQ(store.Leases()[1].token, QStringLiteral("b"));
    EXPECT_EQ(store.Leases()[2].token, QStringLiteral("c"));
}

// A history kept by the program before range reads, fleets and leases, with
// reads in it, is upgraded in one run of steps and keeps every read; one
// kept before the leases gets a free lease for each meter of its fleet.
TEST_P(CollectorStoreTest, AHistoryOfTheMinorsBeforeIsUpgradedWithItsData)
{
    ModelReadPlan monthPlan;
    monthPlan.dayMode = false;
    monthPlan.start = QDate(2014, 9, 1);
    monthPlan.readAt = At(3, 11);
    const KeptRead day = DayRead({2014, 10, 14}, 5);
    const KeptRead month = ModelRead(kModel, monthPlan);
    QList<HourPoint> heldBefore;
    {
        HistoryStore store(History().Location());
        store.Keep(day);
        store.Keep(month);
        heldBefore = store.AnsweredHours(Serial, false, 0, HourPointOf({2015, 1, 1}, 0));
    }
    // The tables as minor 2 had them.
    AsOfMinor(History(), 2);
    {
        HistoryStore store(History().Location());
        EXPECT_EQ(store.Version().minor, ProgramSchema.minor);
        EXPECT_EQ(Count(History(), QStringLiteral("SELECT minor FROM qlm_schema")), ProgramSchema.minor);
        EXPECT_EQ(Count(History(), QStringLiteral("SELECT COUNT(*) FROM qlm_read WHERE read_kind = 'day' AND day_mode = 1")), 1);
        EXPECT_EQ(Count(History(), QStringLiteral("SELECT COUNT(*) FROM qlm_read WHERE read_kind = 'month' AND day_mode = 0")), 1);
        const QList<KeptRead> reads = KeptReads(History().Location());
        ASSERT_EQ(reads.size(), 2);
        ExpectSameRead(month, reads[0]);
        ExpectSameRead(day, reads[1]);
        EXPECT_FALSE(reads[0].range || reads[1].range);
        EXPECT_EQ(store.AnsweredHours(Serial, false, 0, HourPointOf({2015, 1, 1}, 0)), heldBefore);
        store.FileFleetMeter(QStringLiteral("Насосная"), Serial, QString());
        store.FileFleetMeter(QStringLiteral("Котельная"), QString(), QString());
    }
    // Minor 4: the fleet filed, no leases yet.
    Exec(History(), QStringLiteral("DROP TABLE qlm_lease"));
    Exec(History(), QStringLiteral("UPDATE qlm_schema SET minor = 4"));
    HistoryStore store(History().Location());
    EXPECT_EQ(store.Version().minor, ProgramSchema.minor);
    const QList<FleetLease> leases = store.Leases();
    ASSERT_EQ(leases.size(), 2);
    EXPECT_TRUE(leases[0].token.isEmpty() && leases[1].token.isEmpty());
    EXPECT_EQ(store.TakeLeases(Holder("a", 1), {QStringLiteral("Насосная"), QStringLiteral("Котельная")}, 5, LeaseMs).size(), 2);
    EXPECT_EQ(store.FleetMeters().first().serial, Serial);
}

INSTANTIATE_TEST_SUITE_P(Stores, CollectorStoreTest, testing::Values(StoreKind::SQLite, StoreKind::PostgreSQL),
                         StoreKindName);

// Collectors on one server, each on a connection of its own.
class SharedLeaseTest : public testing::Test {
protected:
    void SetUp() override
    {
        QLM_REQUIRE_TEST_SERVER();
        history_ = std::make_unique<TestHistory>(StoreKind::PostgreSQL);
    }
    std::unique_ptr<TestHistory> history_;
};

// Two collectors taking meters one at a time as fast as they can: every
// meter goes to one of them, none to both.
TEST_F(SharedLeaseTest, TwoCollectorsAtOnceNeverGetTheSameMeter)
{
    const QStringList names = MeterNames(120);
    {
        HistoryStore store(history_->Location());
        for (const QString& name : names)
            store.FileFleetMeter(name, QString(), QString());
    }
    QStringList taken[2];
    QString failure[2];
    const auto collect = [&](int i) {
        try {
            HistoryStore store(history_->Location());
            const LeaseHolder holder = Holder(i == 0 ? "a" : "b", 100 + i);
            for (;;) {
                const QStringList got = store.TakeLeases(holder, names, 1, LeaseMs);
                if (got.isEmpty())
                    return;
                taken[i] += got;
            }
        } catch (const HistoryError& error) {
            failure[i] = error.fullText();
        }
    };
    std::thread first(collect, 0);
    std::thread second(collect, 1);
    first.join();
    second.join();
    ASSERT_TRUE(failure[0].isEmpty()) << failure[0].toStdString();
    ASSERT_TRUE(failure[1].isEmpty()) << failure[1].toStdString();
    std::set<QString> all;
    for (const QStringList& list : taken)
        for (const QString& name : list)
            EXPECT_TRUE(all.insert(name).second) << name.toStdString() << " taken twice";
    EXPECT_EQ(all.size(), std::size_t(names.size()));
}

// A lease another session is taking at this moment is passed over, not
// waited for; an expired one is taken by the next collector, and the one
// that let it expire keeps nothing more of that meter.
TEST_F(SharedLeaseTest, ALeaseBeingTakenIsPassedOverAndAnExpiredOneIsTaken)
{
    QDateTime now(QDate(2015, 3, 10), QTime(2, 0), Qt::UTC);
    const QStringList names = MeterNames(3);
    HistoryStore a(history_->Location());
    HistoryStore b(history_->Location(), HistoryStore::Options{60000});
    a.SetPresent([&now] { return now; });
    b.SetPresent([&now] { return now; });
    for (const QString& name : names)
        a.FileFleetMeter(name, QString(), QString());

    QSqlQuery locking(history_->Raw());
    ASSERT_TRUE(locking.exec(QStringLiteral("BEGIN")));
    ASSERT_TRUE(locking.exec(QStringLiteral("SELECT l.meter_id FROM qlm_lease l JOIN qlm_fleet_meter f ON f.id = l.meter_id "
                                            "WHERE f.name = 'meter-001' FOR UPDATE")))
        << locking.lastError().text().toStdString();
    EXPECT_EQ(b.TakeLeases(Holder("b", 2), names, 5, LeaseMs), names.mid(1));
    ASSERT_TRUE(locking.exec(QStringLiteral("ROLLBACK")));

    EXPECT_EQ(a.TakeLeases(Holder("a", 1), names, 5, LeaseMs), names.mid(0, 1));
    // b dies without a word: its leases run out, and a takes its meters.
    now = now.addMSecs(LeaseMs);
    EXPECT_EQ(a.TakeLeases(Holder("a", 1), names, 5, LeaseMs), names);
    EXPECT_FALSE(b.KeepLeased(RangeRead({2014, 10, 14}, 5, 3), Holder("b", 2), names[1]));
    EXPECT_TRUE(a.KeepLeased(RangeRead({2014, 10, 14}, 5, 3), Holder("a", 1), names[1]));
    EXPECT_EQ(a.Meters().size(), 1);
}

class CollectorLockTest : public testing::Test {
protected:
    TestHistory history_{StoreKind::SQLite};
};

TEST_F(CollectorLockTest, ASecondCollectorIsRefusedAtOnceNamingTheFirst)
{
    auto first = std::make_unique<CollectorLock>(history_.Location(), Holder("a", 4242));
    try {
        CollectorLock second(history_.Location());
        ADD_FAILURE() << "a second collector took the lock";
    } catch (const HistoryError& error) {
        EXPECT_EQ(error.problem(), HistoryError::Problem::Busy);
        EXPECT_EQ(error.message(), QStringLiteral("Журнал чтений \"%1\" уже пополняет другой сборщик: процесс 4242 на машине host-a")
                                       .arg(history_.Location().file));
    }
    first.reset();
    EXPECT_NO_THROW(CollectorLock again(history_.Location()));
    // A server's collectors share it through leases: no lock is taken there.
    HistoryLocation server;
    server.kind = HistoryLocation::Kind::PostgreSQL;
    server.uri = QStringLiteral("postgresql://127.0.0.1/none");
    EXPECT_TRUE(CollectorLock(server).Path().isEmpty());
}

TEST_F(CollectorLockTest, ACollectorKilledLeavesTheLockToTheNext)
{
    QProcess holder;
    holder.start(HistoryWriterPath(), {history_.Argument(), QStringLiteral("--collector")});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_EQ(NextLine(holder), "locked") << holder.readAllStandardError().toStdString();
    try {
        CollectorLock second(history_.Location());
        ADD_FAILURE() << "taken while another collector holds it";
    } catch (const HistoryError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("процесс %1 на машине").arg(holder.processId())))
            << error.message().toStdString();
    }
    holder.kill(); // SIGKILL: nothing of it runs to let go
    ASSERT_TRUE(holder.waitForFinished(60000));
    EXPECT_NO_THROW(CollectorLock next(history_.Location()));
}
