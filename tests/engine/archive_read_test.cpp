// The engine's connect and archive read against the simulated meter, with
// no window: the records positioned, the table they fill, a stop, a lost
// line, and each way a read can fail, as values.

#include "archive/record_cells.h"
#include "bcomport.h"
#include "expected_read.h"
#include "meter_engine.h"
#include "meter_link.h"
#include "own_port.h"
#include "protocol/exchange_tries.h"
#include "protocol/field_parse.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString Direct = QStringLiteral("нет модема");

// The meter at address 1 on `port`, reached over the link box's text `link`.
MeterReach ReachOf(const QString& port, const QString& link)
{
    // The last value is the reply wait in milliseconds, where -1 leaves the engine its usual wait.
    return {ParseLineAddress(port), LinkChoiceOf(link), 1, -1};
}

// Googletest builds this fixture anew for each test, so hooks, silence or an open call set up in
// one test do not reach the next.
class EngineReadTest : public testing::Test {
protected:
    MeterReach Reach(const QString& link = Direct) const { return ReachOf(portPath_, link); }

    // The read is taken to start long after the periods asked for, so every hour of them is
    // already in the archive and the read is whole. A test that wants it to end at the present
    // sets startedAt itself.
    static ArchiveReadRequest Period(bool dayMode, QDate start, int hour = 0)
    {
        ArchiveReadRequest request;
        request.dayMode = dayMode;
        request.start = start;
        request.hour = hour;
        request.startedAt = QDateTime(QDate(2015, 3, 10), QTime(12, 0));
        return request;
    }

    static std::vector<Row> TableRows(const ArchiveRead& read)
    {
        std::vector<Row> rows;
        for (int r = 0; r <= 34; ++r) {
            Row row;
            for (int column = 0; column < 6; ++column)
                row.append(read.table.Cell(column, r));
            rows.push_back(row);
        }
        return rows;
    }

    // Row 0 is the column heading and is left out here. The empty rows below the totals are
    // compared as well, so text left over from a longer read would show. The expected table must
    // have all 35 rows, as it is indexed up to 34.
    void ExpectTable(const ArchiveRead& read, const std::vector<Row>& expected) const
    {
        const std::vector<Row> rows = TableRows(read);
        for (int r = 1; r <= 34; ++r)
            EXPECT_EQ(rows[std::size_t(r)], expected[std::size_t(r)]) << "row " << r;
    }

    // The order of these members matters: portPath_ is made from ownPort_ and sim_, which must
    // exist before it. Destruction runs backwards, so the engine goes before the port and the
    // meter it talks to.
    MeterSim sim_{1};
    OwnPort ownPort_;
    const QString portPath_ = ownPort_.To(sim_.PortPath());
    MeterEngine engine_;
};

// One label for each day and one for the closing record, the first of the next month: month 11
// with 30 days gives 31 labels, from "   01-11" to "   01-12". The closing label is month + 1, so
// this serves months 1 to 11.
QStringList MonthLabels(int month, int days)
{
    QStringList labels;
    for (int day = 1; day <= days; ++day)
        labels.append(QString::asprintf("   %02d-%02d", day, month));
    labels.append(QString::asprintf("   01-%02d", month + 1));
    return labels;
}

// A month takes 744 slots, 31 days of 24 hours, whatever its length. The closing slot is therefore
// passed in and not counted on: for 30 days from 7440 the last day is at 8136 and the next month
// at 8184, where 24 more would give 8160.
std::vector<ExpectedRecord> MonthRecords(int firstIndex, int days, int nextMonthIndex)
{
    std::vector<ExpectedRecord> records;
    for (int day = 0; day < days; ++day)
        records.push_back({firstIndex + day * 24});
    records.push_back({nextMonthIndex});
    return records;
}

} // namespace

TEST_F(EngineReadTest, ADayAndAMonthReadFillTheTableAsTheMeterAnswers)
{
    struct Case {
        const char* what;
        ArchiveReadRequest request;
        std::vector<ExpectedRecord> records;
        QStringList labels;
        QString heading;
        QString totals;
        QString from;
        QString to;
    };
    // Slots 7013 to 7032 and then 7032 to 7036, 25 records in all. Slot 7032 both ends the first
    // day and opens the second, so the meter is asked for it twice.
    std::vector<ExpectedRecord> fromHour5 = Hours(7013, 20);
    for (const ExpectedRecord& record : Hours(7032, 5))
        fromHour5.push_back(record);
    // A month's last day ends at the next month's first hour, the slot the
    // meter writes it in: 30 April at 1 May's.
    std::vector<ExpectedRecord> lastOfApril = Hours(3 * 744 + 29 * 24, 24);
    // The 24 hours are slots 2928 to 2951; the closing one is 2976, not the 2952 that follows
    // them.
    lastOfApril.push_back({4 * 744});
    const std::vector<Case> cases{
        {"day from hour 0", Period(true, {2014, 10, 14}), Hours(7008, 25), DayLabels(25), QStringLiteral("Vчас.м3"),
         QStringLiteral("За 24 ч "), QStringLiteral("00:59 14-10"), QStringLiteral("00:59 15-10")},
        {"day from hour 5, the shared slot twice", Period(true, {2014, 10, 14}, 5), fromHour5, DayLabels(25),
         QStringLiteral("Vчас.м3"), QStringLiteral("За 24 ч "), QStringLiteral("05:59 14-10"),
         QStringLiteral("04:59 15-10")},
        {"the last day of April", Period(true, {2014, 4, 30}), lastOfApril, DayLabels(25), QStringLiteral("Vчас.м3"),
         QStringLiteral("За 24 ч "), QStringLiteral("00:59 30-04"), QStringLiteral("00:59 01-05")},
        {"a 30-day month", Period(false, {2014, 11, 1}), MonthRecords(10 * 744, 30, 11 * 744), MonthLabels(11, 30),
         QStringLiteral("Vсут.м3"), QStringLiteral("За 30 дн"), QStringLiteral("00:59 01-11"),
         QStringLiteral("00:59 01-12")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One meter serves all the cases, so the requests of the case before have to go before the
        // whole list is compared.
        sim_.ClearRequests();
        QList<int> placed;
        const auto told = QObject::connect(&engine_.Reader(), &ArchiveReader::RecordPlaced,
                                           [&](int record, int, int) { placed.append(record); });
        const ArchiveReadResult result = engine_.ReadArchive(Reach(), c.request);
        // The slot writes into `placed`, which lives for one pass of the loop. Left connected, it
        // would write into a list that is gone when the next case reads.
        QObject::disconnect(told);

        EXPECT_EQ(result.failure, ReadFailure::None) << result.FailureText().toStdString();
        EXPECT_EQ(result.identity.serialText, QStringLiteral("12345"));
        EXPECT_EQ(result.identity.diameterText, QStringLiteral("   50"));
        EXPECT_EQ(result.identity.archiveText, QStringLiteral("QLM с архивом"));
        // The lists are compared whole and in order, so a needless repeat of a record or a skipped
        // identification fails here even if the table comes out right.
        EXPECT_EQ(sim_.Requests(), IdentificationRequests() + RecordRequests(c.records));
        EXPECT_EQ(result.read.table.Cell(2, 0), c.heading);
        ExpectTable(result.read, ExpectedTableOf(sim_.Model(), c.records, c.labels, c.totals));
        EXPECT_EQ(result.read.fromText, c.from);
        EXPECT_EQ(result.read.toText, c.to);
        EXPECT_EQ(result.read.records.size(), qsizetype(c.records.size()));
        EXPECT_TRUE(std::all_of(result.read.records.cbegin(), result.read.records.cend(),
                                [](const ReadRecord& r) { return r.Answered(); }));
        EXPECT_EQ(result.read.facts.end, ReadEnd::Whole);
        EXPECT_EQ(placed.size(), qsizetype(c.records.size()));
        EXPECT_EQ(engine_.Link().State(), LinkState::Ready);
    }
}

// Every record the meter answered carries the figures its row shows, worked
// out from the meter's own numbers: a record left unanswered and one
// answered with zeros widen the span of the next value, and a record whose
// garbled volume is asked again has the figures of the answer that stands.
TEST_F(EngineReadTest, EachRecordCarriesTheFiguresItsRowShows)
{
    // Counted from slot 7008 these are records 2, 3 and 6. The first two are neighbours, so one
    // later value must span both, and the garbled one has good records on either side.
    const int unanswered = 7010, zeros = 7011, garbled = 7014;
    sim_.SetMissingRecords({unanswered});
    // The slot being asked for, or -1. It and `spoiled` are shared pointers because the hooks live
    // in the fixture's meter, which outlasts the locals of this test.
    auto at = std::make_shared<int>(-1);
    auto spoiled = std::make_shared<bool>(false);
    // This general hook is set ahead of those for single records, whose work it would undo if it
    // ran after them: it puts `at` back to -1 and drops the overrides, so zeros meant for one
    // record do not leak into the next.
    sim_.OnRequest([](const QByteArray& request) { return request.size() == 6 && request[1] == '\xF5'; },
                   [this, at] {
                       *at = -1;
                       sim_.ClearOverrides();
                   });
    sim_.OnRequest(MeterSim::ArchiveRequestOf(zeros), [this] {
        sim_.OverrideField('Q', "       0");
        sim_.OverrideField('T', "00000:00");
    });
    sim_.OnRequest(MeterSim::ArchiveRequestOf(garbled), [at, garbled] { *at = garbled; });
    // The volume is spoiled once only. The hook after the answer clears the override, so when the
    // reader asks again it gets the true figure and the record must end up with that one.
    sim_.OnRequest(MeterSim::ValueRequestOf('Q'), [this, at, spoiled, garbled] {
        if (*at == garbled && !*spoiled) {
            sim_.OverrideField('Q', "99999.99");
            *spoiled = true;
        }
    });
    sim_.OnRequest(MeterSim::ValueRequestOf('Q'), [this, at, garbled] {
        if (*at == garbled)
            sim_.ClearOverrides();
    }, MeterSim::When::AfterAnswer);
    ArchiveReadRequest request = Period(true, {2014, 10, 14});
    // With the read started at 8:30, only the hours already finished are there to read, so the day
    // breaks off early. The count is taken from the result, and at least 8 are needed to have a
    // record after the garbled one.
    request.startedAt = QDateTime(QDate(2014, 10, 14), QTime(8, 30));

    const ArchiveReadResult result = engine_.ReadArchive(Reach(), request);
    ASSERT_EQ(result.failure, ReadFailure::None) << result.FailureText().toStdString();
    const ArchiveRead& read = result.read;
    const int n = int(read.records.size());
    ASSERT_GE(n, 8);
    EXPECT_TRUE(*spoiled);
    EXPECT_GE(read.facts.recheckedRecords, 1);

    std::vector<ExpectedRecord> expected = Hours(7008, n);
    // The expected table follows the two disturbed records only. The garbled one stays an ordinary
    // record, since its second answer is the one that stands.
    expected[2] = {unanswered, false};
    expected[3] = {zeros, true, RecordValues::NoNumbers};
    ExpectTable(read, ExpectedTableOf(sim_.Model(), expected, DayLabels(n), QString::asprintf("За %02d ч ", n - 1)));

    const ArchiveModel& model = sim_.Model();
    // The volume as the meter sends it, in single precision as the meter keeps it.
    const auto volume = [&model](int index) {
        return double(ParseNumberOrZero(QString::fromLatin1(model.VolumeField(index, true))));
    };
    int base = 0; // the last record with values
    for (int k = 0; k < n; ++k) {
        SCOPED_TRACE(k);
        const ReadRecord& record = read.records[k];
        const int index = expected[std::size_t(k)].index;
        // Neither figure exists for a record without an answer, and `base` is left where it was,
        // so the next value is measured from further back.
        if (index == unanswered) {
            EXPECT_FALSE(record.volume);
            EXPECT_FALSE(record.operatingTime);
            continue;
        }
        ASSERT_TRUE(record.volume);
        ASSERT_TRUE(record.operatingTime);
        const VolumeFigures& v = *record.volume;
        const TimeFigures& t = *record.operatingTime;
        const int baseIndex = expected[std::size_t(base)].index;
        if (index == zeros) {
            // The base's values again; the base stays.
            EXPECT_EQ(v.kind, FigureKind::NoValue);
            EXPECT_EQ(v.shown, volume(baseIndex));
            EXPECT_EQ(v.change, 0.0);
            EXPECT_EQ(v.span, 0);
            EXPECT_EQ(t.kind, FigureKind::NoValue);
            EXPECT_EQ(t.minutes, model.OperatingMinutes(baseIndex, true));
            EXPECT_EQ(t.change, 0);
            EXPECT_EQ(t.span, 0);
            continue;
        }
        // The first record has nothing before it: it is the base itself, with change and span 0.
        // Its `base` is still 0 here, so k - base gives that span without a special case.
        EXPECT_EQ(v.kind, k == 0 ? FigureKind::Base : FigureKind::Measured);
        EXPECT_EQ(v.shown, volume(index));
        EXPECT_EQ(v.base, k == 0 ? 0.0 : volume(baseIndex));
        EXPECT_EQ(v.change, k == 0 ? 0.0 : volume(index) - volume(baseIndex));
        // The span counts records, not values: record 1 has 1 - 0 = 1, record 4 has 4 - 1 = 3, and
        // record 5 is back to 1.
        EXPECT_EQ(v.span, k - base);
        EXPECT_EQ(t.kind, k == 0 ? FigureKind::Base : FigureKind::Measured);
        EXPECT_EQ(t.minutes, model.OperatingMinutes(index, true));
        EXPECT_EQ(t.change, model.OperatingMinutes(index, true) - model.OperatingMinutes(baseIndex, true));
        EXPECT_EQ(t.span, k - base);
        // Reached only by records with real values, as both branches above leave the pass early.
        // Moving the base for the zeros as well would make record 4 span 1.
        base = k;
    }
    // The record after the unanswered one and the zeros is measured across both.
    EXPECT_EQ(read.records[4].volume->span, 3);

    const ReadTotals totals = TotalsOf(read);
    // The periods are the steps between first and last record, so the unanswered hour and the
    // zeros count too: 8 records make 7 periods.
    EXPECT_EQ(totals.periods, n - 1);
    EXPECT_NEAR(totals.volume, volume(expected.back().index) - volume(7008), 1e-3);
    EXPECT_EQ(totals.operatingMinutes,
              model.OperatingMinutes(expected.back().index, true) - model.OperatingMinutes(7008, true));
    // Row 0 is the heading and rows 1 to n are the records, which puts the totals in row n + 1.
    EXPECT_EQ(read.table.Cell(2, n + 1), TotalsVolumeText(totals));
    EXPECT_EQ(read.table.Cell(5, n + 1), TotalsTimeText(totals));
}

TEST_F(EngineReadTest, AStopEndsTheReadAfterItsRecordWithTheTotalsBelowIt)
{
    // October 2014 from day 1: record 10 is 11 October.
    sim_.OnRequest(MeterSim::ArchiveRequestOf(9 * 744 + 10 * 24), [this] {
        // The stop arrives while record 10 is being asked for. That record is still read to its
        // end, so 11 records stand in the table and not 10.
        EXPECT_TRUE(engine_.Reader().Reading());
        engine_.Stop();
    });
    const ArchiveReadResult result = engine_.ReadArchive(Reach(), Period(false, {2014, 10, 1}));

    std::vector<ExpectedRecord> records;
    for (int day = 0; day < 11; ++day)
        records.push_back({9 * 744 + day * 24});
    // MonthLabels adds the closing first of the next month, which a stopped read never gets to, so
    // that label is taken off again. The totals say 10 days because 11 readings enclose 10
    // intervals.
    QStringList labels = MonthLabels(10, 11);
    labels.removeLast();
    EXPECT_EQ(result.failure, ReadFailure::None);
    EXPECT_EQ(sim_.Requests(), IdentificationRequests() + RecordRequests(records));
    ExpectTable(result.read, ExpectedTableOf(sim_.Model(), records, labels, QStringLiteral("За 10 дн")));
    EXPECT_EQ(result.read.facts.end, ReadEnd::Stopped);
    // What was planned is not cut down by the stop: 31 days and the closing record.
    EXPECT_EQ(result.read.facts.planned, 32);
}

TEST_F(EngineReadTest, AStopWhileConnectingReadsNoRecord)
{
    // The stop is given before any record is begun and has to be remembered until then. The meter
    // is still identified in full, but no record request follows, and the result is a stopped
    // read, not a failed one.
    QObject::connect(&engine_, &MeterEngine::Connected, [this] { engine_.Stop(); });
    const ArchiveReadResult result = engine_.ReadArchive(Reach(), Period(true, {2014, 10, 14}));
    EXPECT_EQ(result.failure, ReadFailure::None);
    EXPECT_EQ(sim_.Requests(), IdentificationRequests());
    EXPECT_TRUE(result.read.records.isEmpty());
    EXPECT_FALSE(result.read.recordsReached);
    EXPECT_EQ(result.read.facts.end, ReadEnd::Stopped);
}

// With a minute's reply wait, a stop while the meter is asked who it is ends
// that wait at once: no further try, no silent meter to tell of; the next
// read waits as ever.
TEST_F(EngineReadTest, AStopWhileTheMeterIsAskedWhoItIsEndsItsWaitAtOnce)
{
    // The long wait gives the test its force: if the stop did not cut it short, the read would
    // hang here for a minute on the silent meter.
    MeterReach reach = Reach();
    reach.waitMs = 60000;
    sim_.SetSilent(true);
    const int hook = sim_.OnRequest(QByteArray("\x80\xFA" "N"), [this] { engine_.StopRead(); });
    const ArchiveReadResult stopped = engine_.ReadArchive(reach, Period(true, {2014, 10, 14}));
    EXPECT_EQ(stopped.failure, ReadFailure::None);
    // One request only, where a silent meter is otherwise asked three times.
    EXPECT_EQ(sim_.Requests(), QList<QByteArray>{QByteArray("\x80\xFA" "N")});
    EXPECT_TRUE(stopped.read.records.isEmpty());
    EXPECT_EQ(stopped.read.facts.end, ReadEnd::Stopped);

    // The hook must go first, or it would stop the next read at the same question. The same engine
    // then reads all 25 records, which shows that the stop does not carry over.
    sim_.RemoveHook(hook);
    sim_.SetSilent(false);
    sim_.ClearRequests();
    reach.waitMs = -1;
    const ArchiveReadResult next = engine_.ReadArchive(reach, Period(true, {2014, 10, 14}));
    EXPECT_EQ(next.failure, ReadFailure::None);
    EXPECT_TRUE(next.identity.Identified());
    EXPECT_EQ(next.read.records.size(), 25);
}

TEST_F(EngineReadTest, ALineLostMidReadKeepsTheRecordsReadWithTheirTotalsBelowThem)
{
    // The line closes as the fourth record is requested, so slots 7008 to 7010 are answered and
    // 7011 is not. Three readings enclose two hours, hence the total for 02.
    sim_.OnRequest(MeterSim::ArchiveRequestOf(7008 + 3), [this] { sim_.ClosePeer(); });
    const ArchiveReadResult result = engine_.ReadArchive(Reach(), Period(true, {2014, 10, 14}));
    // The totals cover hours 0 to 2, the answers they are made of.
    const std::vector<ExpectedRecord> records{{7008}, {7009}, {7010}, {7011, false}};
    ExpectTable(result.read, ExpectedTableOf(sim_.Model(), records, DayLabels(4), QStringLiteral("За 02 ч ")));

    EXPECT_EQ(result.failure, ReadFailure::LineLost);
    EXPECT_TRUE(result.LineFailed());
    // What happened and what was kept, then the port's own error.
    EXPECT_EQ(result.message, QStringLiteral("Связь со счётчиком потеряна: прочитано 3 записи из 25"));
    EXPECT_TRUE(result.detail.startsWith(QStringLiteral("Ошибка "))) << result.detail.toStdString();
    // The record in hand when the line broke is kept as a fourth entry, marked as not positioned,
    // and this assertion guards the indexing after it.
    ASSERT_EQ(result.read.records.size(), 4);
    EXPECT_TRUE(result.read.records[2].Answered());
    EXPECT_FALSE(result.read.records[3].positioned);
    // The totals of a broken read are told apart from regular ones: the flag stays false, while
    // the facts hold a copy of the six cells in row 5, just below the four record rows.
    EXPECT_FALSE(result.read.totalsWritten);
    EXPECT_EQ(result.read.facts.end, ReadEnd::Failed);
    EXPECT_TRUE(result.read.facts.lineLost);
    ASSERT_EQ(result.read.facts.brokenOffTotals.size(), 6);
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(result.read.facts.brokenOffTotals[column], result.read.table.Cell(column, 5)) << column;
    EXPECT_EQ(engine_.Link().State(), LinkState::Closed);
}

// Each way a read fails is a value of its own, with the text the user reads.
TEST_F(EngineReadTest, EachFailureIsTypedWithItsText)
{
    // Each case pairs a way to spoil the connection with the failure, the text and the requests it
    // must lead to. `lineFailed` is true only for the missing port; a silent meter or an
    // unanswered call leaves the line itself in order.
    struct Case {
        const char* what;
        // Sets the meter up and gives the reach; `port` leads to the meter.
        std::function<MeterReach(MeterSim&, const QString& port)> arrange;
        ReadFailure failure;
        QString text; // empty: the error's own message, which must be there
        bool lineFailed;
        QList<QByteArray> requests;
    };
    const std::vector<Case> cases{
        {"a port that is not there",
         [](MeterSim&, const QString&) { return ReachOf(QStringLiteral("/dev/qlm-no-such-port"), Direct); },
         ReadFailure::PortFailed, {}, true, {}},
        {"a number that cannot be dialled",
         [](MeterSim&, const QString& port) { return ReachOf(port, QStringLiteral("12x4")); },
         ReadFailure::LinkRefused, {}, false, {}},
        {"a meter that does not answer",
         [](MeterSim& sim, const QString& port) {
             sim.SetSilent(true);
             return ReachOf(port, Direct);
         },
         ReadFailure::MeterSilent, SilentMeterText(LineHeard::Nothing), false,
         QList<QByteArray>(3, QByteArray("\x80\xFA" "N"))},
        {"a meter at another address",
         [](MeterSim& sim, const QString& port) {
             // The reach still asks for address 1, so a meter at 7 keeps quiet and cannot be told
             // from one that is switched off: the same failure, text and three requests.
             sim.SetAddress(7);
             return ReachOf(port, Direct);
         },
         ReadFailure::MeterSilent, SilentMeterText(LineHeard::Nothing), false,
         QList<QByteArray>(3, QByteArray("\x80\xFA" "N"))},
        {"a line that carries bytes but no answer",
         [](MeterSim& sim, const QString& port) {
             // The length 4 is needed because the second byte is zero and would end the string.
             // Bytes that are no answer still count as a silent meter, but the text differs, since
             // something was heard on the line.
             sim.SetSilent(true);
             // What a meter at another speed gives: bytes, but never its number.
             sim.OnRequest(QByteArray("\x80\xFA" "N"), [&sim] { sim.SendUnasked(QByteArray("\xF8\x00\x80\xF8", 4)); });
             return ReachOf(port, Direct);
         },
         ReadFailure::MeterSilent, SilentMeterText(LineHeard::NotAnAnswer), false,
         QList<QByteArray>(3, QByteArray("\x80\xFA" "N"))},
        {"a modem that does not connect",
         [](MeterSim& sim, const QString& port) {
             sim.SetModem(true);
             sim.SetDialDelay(0);
             sim.SetDialAnswer("NO CARRIER");
             return ReachOf(port, QStringLiteral("101"));
         },
         ReadFailure::ModemNotConnected, QStringLiteral("модем не соединился"), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a meter, a port and an engine of its own in place of the fixture's,
        // because silence, address and modem mode would otherwise carry over into the next case.
        MeterSim sim(1);
        OwnPort own;
        // A 1 ms tick: a silent meter's first request waits the line's
        // longest wait, counted in ticks.
        MeterEngine engine(1);
        const MeterReach reach = c.arrange(sim, own.To(sim.PortPath()));
        // A meter that did not say who it is is asked no record.
        QObject::connect(&engine.Reader(), &ArchiveReader::RecordsBegin, [] { ADD_FAILURE() << "records asked"; });
        const ArchiveReadResult result = engine.ReadArchive(reach, Period(true, {2014, 10, 14}));
        EXPECT_EQ(result.failure, c.failure);
        if (c.text.isEmpty())
            EXPECT_FALSE(result.FailureText().isEmpty());
        else
            EXPECT_EQ(result.FailureText(), c.text);
        EXPECT_EQ(result.LineFailed(), c.lineFailed);
        EXPECT_FALSE(result.identity.Identified());
        EXPECT_EQ(result.identity.serialText, QStringLiteral("0000"));
        // Commands to the modem and its escape sequence pass through the same line. They are left
        // out, so the list shows what the meter itself was asked, which is nothing when the call
        // fails.
        QList<QByteArray> meterRequests;
        for (const QByteArray& request : sim.Requests())
            if (!request.startsWith("AT") && !request.startsWith("+++"))
                meterRequests.append(request);
        EXPECT_EQ(meterRequests, c.requests);
        EXPECT_TRUE(result.read.records.isEmpty());
        EXPECT_FALSE(result.read.recordsReached);
    }
}

TEST_F(EngineReadTest, ALineThatNeverFallsQuietIsTypedAsNoise)
{
    sim_.SetSilent(true);
    // The timer sends a byte every 6 ms for as long as the read lets events run, so the line has
    // no quiet gap to ask in. The meter is silent so that no real answer mixes with the noise.
    QTimer babble;
    QObject::connect(&babble, &QTimer::timeout, [this] { sim_.SendUnasked("\x55"); });
    babble.start(6);
    const ArchiveReadResult result = engine_.ReadArchive(Reach(), Period(true, {2014, 10, 14}));
    EXPECT_EQ(result.failure, ReadFailure::LineNoisy);
    EXPECT_EQ(result.FailureText(), LineNoiseMessage());
    EXPECT_FALSE(result.LineFailed());
    // The noise may end the read before a record is begun or while the first is being positioned,
    // and both are accepted. The empty check comes first because first() needs an element.
    EXPECT_TRUE(result.read.records.isEmpty() || !result.read.records.first().positioned);
}

// Through a modem: the dial, the identification on the modem's longer wait,
// and the records; the call stays up for the next read, which dials nothing.
TEST_F(EngineReadTest, AReadThroughAModemDialsOnceAndKeepsTheCallForTheNext)
{
    sim_.SetModem(true);
    sim_.SetDialDelay(0);
    ArchiveReadRequest request = Period(true, {2014, 10, 14});
    request.startedAt = QDateTime(QDate(2014, 10, 14), QTime(3, 30)); // hours 0 to 2 are in the archive
    const MeterReach reach = Reach(QStringLiteral("101"));

    const ArchiveReadResult first = engine_.ReadArchive(reach, request);
    EXPECT_EQ(first.failure, ReadFailure::None) << first.FailureText().toStdString();
    EXPECT_EQ(first.identity.serialText, QStringLiteral("12345"));
    // The longer wait is in force once the call is up, counted in the engine's ticks and not in
    // milliseconds.
    EXPECT_EQ(engine_.ReplyWaitTicks(), 150);
    EXPECT_EQ(first.read.records.size(), 3);
    EXPECT_EQ(first.read.facts.end, ReadEnd::AtPresent);
    EXPECT_TRUE(engine_.Link().CallUp());
    // The requests are not cleared between the two reads, so the count still being 1 after the
    // second one proves that it dialled nothing.
    EXPECT_EQ(sim_.Requests().count(QByteArray("ATDT101\r")), 1);

    const ArchiveReadResult second = engine_.ReadArchive(reach, request);
    EXPECT_EQ(second.failure, ReadFailure::None);
    EXPECT_EQ(second.read.records.size(), 3);
    EXPECT_EQ(sim_.Requests().count(QByteArray("ATDT101\r")), 1); // the call that was up carried it
    // The end of a read does not end the call; it is up until this hang-up, which closes the link
    // too.
    engine_.HangUp();
    EXPECT_FALSE(engine_.Link().CallUp());
    EXPECT_EQ(engine_.Link().State(), LinkState::Closed);
}
