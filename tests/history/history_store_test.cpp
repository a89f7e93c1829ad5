// The history on both stores: one table of cases, run against an SQLite file
// and against the PostgreSQL server of the test run.
#include "history_connection.h"
#include "history_error.h"
#include "history_fixture.h"
#include "history_store.h"
#include "model_reads.h"
#include "test_programs.h"

#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The reads in this document come from this one model, so two reads of the same hour agree unless
// a test alters a record by hand.
const ArchiveModel kModel(17);

// A whole hour of a December 2014 day. The tests use it as the time a read was taken, which
// decides which read is the latest, not as the hour a record belongs to.
QDateTime At(int day, int hour)
{
    return QDateTime(QDate(2014, 12, day), QTime(hour, 0));
}

// A read in day mode, the mode a plan has unless told otherwise. Calls that leave out the last
// argument share one reading time, 1 December at 9:00.
KeptRead DayRead(QDate start, int hour = 0, QDateTime readAt = At(1, 9))
{
    ModelReadPlan plan;
    plan.start = start;
    plan.startHour = hour;
    plan.readAt = readAt;
    return ModelRead(kModel, plan);
}

// The number a query of one value gives, on the test's own connection.
qint64 Count(TestHistory& history, const QString& sql)
{
    // The query goes round HistoryStore, so the tests see the stored rows themselves and not what
    // the store makes of them.
    QSqlQuery query(history.Raw());
    if (!query.exec(sql) || !query.next()) {
        ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
        // No COUNT can give -1, so a comparison with an expected count fails as well as the
        // recorded failure.
        return -1;
    }
    return query.value(0).toLongLong();
}

// The pointer leads into the list passed in, so it lasts no longer than that list. It is null when
// the hour is not there. Forward and reverse values of one hour are separate entries, and the
// forward one is looked up by default.
const HistoryHour* HourAt(const QList<HistoryHour>& hours, QDate date, int hour, bool reverse = false)
{
    for (const HistoryHour& h : hours)
        if (h.point == HourPointOf(date, hour) && h.reverse == reverse)
            return &h;
    return nullptr;
}

// Opens the store just to see it refused, and hands back the kind of problem and, if asked, the
// full text shown to the user.
HistoryError::Problem ProblemOpening(const HistoryLocation& location, QString* text = nullptr)
{
    try {
        HistoryStore store(location);
    } catch (const HistoryError& error) {
        if (text)
            *text = error.fullText();
        return error.problem();
    }
    // The constructor did not throw. The value returned next is one that no caller expects, so the
    // caller's own comparison fails too.
    ADD_FAILURE() << "the history opened";
    return HistoryError::Problem::BadLocation;
}

// Waits for the writer's next line (the event, bounded only against a hang).
QByteArray NextLine(QProcess& process)
{
    // Lines already buffered are used up before waiting: one wait may bring several lines, and
    // waiting first could then block although a line is there. An empty result means that the
    // process ended or stayed silent for 60 seconds.
    while (!process.canReadLine())
        if (!process.waitForReadyRead(60000))
            return {};
    return process.readLine().trimmed();
}

// The parameter is the kind of store, so each TEST_P below runs once on SQLite and once on
// PostgreSQL, against what History() gives.
class HistoryStoreTest : public HistoryTest {};

TEST_P(HistoryStoreTest, DayAndMonthReadsLandWhole)
{
    HistoryStore store(History().Location());
    // Starting at hour 5 makes the read cross midnight, so the hour that ends the 14th and begins
    // the 15th comes up inside it under both names.
    const KeptRead day = DayRead(QDate(2014, 10, 14), 5, At(2, 10));
    ModelReadPlan monthPlan;
    monthPlan.dayMode = false;
    monthPlan.start = QDate(2014, 9, 1);
    monthPlan.readAt = At(3, 11);
    // The month read is of reverse flow, so its hours are kept apart from the forward ones of the
    // day read.
    monthPlan.reverse = true;
    const KeptRead month = ModelRead(kModel, monthPlan);
    ASSERT_EQ(day.records.size(), 25);
    ASSERT_EQ(month.records.size(), 31);

    const std::int64_t dayId = store.Keep(day);
    const std::int64_t monthId = store.Keep(month);
    // The reads are loaded after both were kept, so this also shows that the second Keep left the
    // first read alone.
    ExpectSameRead(day, store.LoadRead(dayId));
    ExpectSameRead(month, store.LoadRead(monthId));

    const QList<HistoryMeter> meters = store.Meters();
    ASSERT_EQ(meters.size(), 1);
    EXPECT_EQ(meters[0].serial, QStringLiteral("20017"));
    EXPECT_EQ(meters[0].reads, 2);
    EXPECT_EQ(meters[0].lastReadAt, At(3, 11));
    const QList<HistoryReadSummary> reads = store.Reads(meters[0].id);
    ASSERT_EQ(reads.size(), 2);
    EXPECT_EQ(reads[0].id, monthId); // the latest first
    EXPECT_FALSE(reads[0].dayMode);
    EXPECT_EQ(reads[0].records, 31);
    EXPECT_EQ(reads[0].answered, 31);
    EXPECT_EQ(reads[1].startHour, 5);

    // Hour 24 of the 14th and hour 0 of the 15th are one hour of the meter.
    const HistoryHoursInRange range = store.Hours(meters[0].id, HourPointOf(QDate(2014, 9, 1), 0), HourPointOf(QDate(2014, 10, 31), 23));
    // The 25 day records make 24 hours because midnight is among them twice. The 31 month records
    // lie on 31 different days and add one hour each.
    EXPECT_EQ(range.hours.size(), 24 + 31);
    const HistoryHour* midnight = HourAt(range.hours, QDate(2014, 10, 15), 0);
    ASSERT_NE(midnight, nullptr);
    // The expected volume is worked out from the field text the model gives for hour 0 of the
    // 15th. With no conflict flagged below, the record written as hour 24 of the 14th must have
    // said the same.
    EXPECT_EQ(*midnight->volume, *KeptVolumeOf(QString::fromLatin1(kModel.VolumeField(ModelIndexOf(QDate(2014, 10, 15), 0), true))));
    EXPECT_FALSE(midnight->conflict);
    // The month read asked for hour 0 of each day, and its hours are found only with the reverse
    // flag set.
    ASSERT_NE(HourAt(range.hours, QDate(2014, 9, 30), 0, true), nullptr);
}

TEST_P(HistoryStoreTest, StoppedAndUnansweredReadsKeepWhatTheyHaveAsMissing)
{
    HistoryStore store(History().Location());
    ModelReadPlan stoppedPlan;
    stoppedPlan.start = QDate(2014, 10, 14);
    // The read breaks off after 10 records of the 25 it asked for. The summary has to keep both
    // numbers.
    stoppedPlan.records = 10;
    KeptRead stopped = ModelRead(kModel, stoppedPlan);
    stopped.ending = ReadEnding::Stopped;
    ModelReadPlan gapsPlan;
    gapsPlan.start = QDate(2014, 10, 16);
    // These are positions in the list of records, counted from 0. The read starts at hour 0, so
    // position 3 is also hour 3.
    gapsPlan.unanswered = {3, 4};
    // Record 7 has a volume but no operating time, so the two values must be able to be missing
    // separately.
    gapsPlan.volumeOnly = {7};
    KeptRead gaps = ModelRead(kModel, gapsPlan);
    gaps.ending = ReadEnding::Failed;
    gaps.message = QStringLiteral("ошибка");

    const std::int64_t stoppedId = store.Keep(stopped);
    const std::int64_t gapsId = store.Keep(gaps);
    ExpectSameRead(stopped, store.LoadRead(stoppedId));
    const KeptRead loaded = store.LoadRead(gapsId);
    ExpectSameRead(gaps, loaded);
    EXPECT_FALSE(loaded.records[3].volume.has_value());
    EXPECT_FALSE(loaded.records[7].operatingMinutes.has_value());
    EXPECT_TRUE(loaded.records[7].volume.has_value());

    // Missing is NULL in the store itself, never a 0.
    EXPECT_EQ(Count(History(), QStringLiteral("SELECT COUNT(*) FROM qlm_record WHERE volume IS NULL")), 2);
    // Records 3 and 4 lack both values and record 7 lacks the time: 2 missing volumes, 3 missing
    // times. The stopped read adds none, since the 15 records it never reached are not stored as
    // empty rows.
    EXPECT_EQ(Count(History(), QStringLiteral("SELECT COUNT(*) FROM qlm_record WHERE operating_minutes IS NULL")), 3);
    EXPECT_EQ(Count(History(), QStringLiteral("SELECT COUNT(*) FROM qlm_record WHERE volume_field IS NULL AND positioned = 0")), 2);
    // None of the answers used here is 0, so a 0 in the table could only be a gap that was filled
    // in.
    EXPECT_EQ(Count(History(), QStringLiteral("SELECT COUNT(*) FROM qlm_record WHERE volume = 0 OR operating_minutes = 0")), 0);

    const std::int64_t meter = store.Meters().first().id;
    const QList<HistoryReadSummary> reads = store.Reads(meter);
    ASSERT_EQ(reads.size(), 2);
    EXPECT_EQ(reads[0].ending, ReadEnding::Failed);
    EXPECT_EQ(reads[0].message, QStringLiteral("ошибка"));
    // Of 25 records two were unanswered and one came without its time, which leaves 22: a record
    // counts as answered when it has both values.
    EXPECT_EQ(reads[0].answered, 22);
    EXPECT_EQ(reads[1].ending, ReadEnding::Stopped);
    EXPECT_EQ(reads[1].records, 10);
    EXPECT_EQ(reads[1].recordsAsked, 25);

    const HourPoint from = HourPointOf(QDate(2014, 10, 16), 0);
    const HistoryHoursInRange range = store.Hours(meter, from, HourPointOf(QDate(2014, 10, 16), 23));
    // Both ends of the range are included, so from + 23 is the last hour of the day. Hour 7 is not
    // reported, because having a volume is enough for an hour not to be missing.
    EXPECT_EQ(MissingHours(range.hours, false, from, from + 23), (QList<HourPoint>{from + 3, from + 4}));
    const HistoryHour* volumeOnly = HourAt(range.hours, QDate(2014, 10, 16), 7);
    ASSERT_NE(volumeOnly, nullptr);
    EXPECT_TRUE(volumeOnly->volume.has_value());
    EXPECT_FALSE(volumeOnly->operatingMinutes.has_value());
    // The stopped read's last hour is the one before the 16th.
    ASSERT_TRUE(range.before[0].has_value());
    // The stopped read began at hour 0 and has 10 records, so it ends at hour 9 of the 14th. The
    // range begins on the 16th, and the store still finds this hour, however long the gap before
    // it.
    EXPECT_EQ(range.before[0]->point, HourPointOf(QDate(2014, 10, 14), 9));
}

TEST_P(HistoryStoreTest, AnUnansweredHourCarriesItsReadsSpanAndAMonthReadAsksOneHourADay)
{
    HistoryStore store(History().Location());
    const QDate day(2014, 10, 16);
    ModelReadPlan gapsPlan;
    gapsPlan.start = day;
    // Hours 5 to 7 make one gap with answers on both sides. Record 24 is the midnight that ends
    // the day, which the view files under hour 0 of the 17th.
    gapsPlan.unanswered = {5, 6, 7, 24};
    const KeptRead gaps = ModelRead(kModel, gapsPlan);
    store.Keep(gaps);
    ModelReadPlan monthPlan;
    monthPlan.dayMode = false;
    monthPlan.start = QDate(2014, 9, 1);
    monthPlan.startHour = 3;
    monthPlan.unanswered = {10};
    store.Keep(ModelRead(kModel, monthPlan));
    const std::int64_t meter = store.Meters().first().id;

    // A range of hour 6 alone: the span still reaches the read's answers
    // at hours 4 and 8, outside it.
    const QList<HistoryHour> six = store.Hours(meter, HourPointOf(day, 6), HourPointOf(day, 6)).hours;
    // An hour that was asked for and got no answer is still an entry of the view, one that holds
    // nothing itself.
    ASSERT_EQ(six.size(), 1);
    EXPECT_FALSE(six[0].Held());
    ASSERT_TRUE(six[0].volumeSpan.has_value());
    EXPECT_EQ(six[0].volumeSpan->from, HourPointOf(day, 4));
    EXPECT_EQ(six[0].volumeSpan->to, HourPointOf(day, 8));
    // The span gives the whole change over the gap, from the last answer before it to the first
    // after it: record 8 less record 4, four hours apart. The change is not shared out among hours
    // 5, 6 and 7.
    EXPECT_DOUBLE_EQ(six[0].volumeSpan->change, *gaps.records[8].volume - *gaps.records[4].volume);
    ASSERT_TRUE(six[0].timeSpan.has_value());
    EXPECT_EQ(six[0].timeSpan->change, *gaps.records[8].operatingMinutes - *gaps.records[4].operatingMinutes);

    // The day's last record went unanswered: nothing after it, no span; the
    // hours no read asked are not in the view at all.
    const QList<HistoryHour> next = store.Hours(meter, HourPointOf(day.addDays(1), 0), HourPointOf(day.addDays(1), 23)).hours;
    // The range covers 24 hours, but the read asked for just one of them, its last record.
    ASSERT_EQ(next.size(), 1);
    EXPECT_FALSE(next[0].Held());
    EXPECT_FALSE(next[0].InSpan());

    // The month read: hour 3 of each day, the unanswered 11th spanning two days.
    const QList<HistoryHour> september =
        store.Hours(meter, HourPointOf(QDate(2014, 9, 1), 0), HourPointOf(QDate(2014, 9, 30), 23)).hours;
    // The month read has 31 records and the last falls on 1 October, outside this range, so 30
    // remain.
    ASSERT_EQ(september.size(), 30);
    for (const HistoryHour& hour : september)
        EXPECT_EQ(HourOfPoint(hour.point), 3);
    // Position 0 is the 1st, so position 10 is the 11th. Its neighbours answered at hour 3 of the
    // 10th and of the 12th, which is 48 hours.
    const HistoryHour& eleventh = september[10];
    EXPECT_FALSE(eleventh.Held());
    ASSERT_TRUE(eleventh.volumeSpan.has_value());
    EXPECT_EQ(eleventh.volumeSpan->Hours(), 48);
}

TEST_P(HistoryStoreTest, AnHourReadTwiceIsFlaggedOnlyWhenTheAnswersDiffer)
{
    HistoryStore store(History().Location());
    const QDate day(2014, 10, 14);
    const std::int64_t first = store.Keep(DayRead(day, 0, At(1, 9)));
    const std::int64_t second = store.Keep(DayRead(day, 0, At(2, 9)));
    const std::int64_t meter = store.Meters().first().id;
    const HourPoint from = HourPointOf(day, 0);
    // Hour 24 is the same point as hour 0 of the next day. With both ends included the range takes
    // in all 25 records.
    const HourPoint to = HourPointOf(day, 24);

    QList<HistoryHour> hours = store.Hours(meter, from, to).hours;
    ASSERT_EQ(hours.size(), 25);
    for (const HistoryHour& hour : hours) {
        EXPECT_FALSE(hour.conflict);
        // When the answers agree, the value is credited to the later of the two reads.
        EXPECT_EQ(hour.volumeRead, second);
    }

    // A third read in which the meter answered hour 10 differently.
    KeptRead third = DayRead(day, 0, At(3, 9));
    // The field text and the number read from it are changed together, so that the altered record
    // does not contradict itself.
    third.records[10].volumeField = QStringLiteral("   1.250");
    third.records[10].volume = 1.25;
    third.records[10].operatingMinutes = *third.records[10].operatingMinutes + 7;
    const std::int64_t thirdId = store.Keep(third);
    hours = store.Hours(meter, from, to).hours;
    const HistoryHour* ten = HourAt(hours, day, 10);
    ASSERT_NE(ten, nullptr);
    EXPECT_TRUE(ten->conflict);
    // On a conflict the view shows the answer of the latest read and sets the flag. The earlier
    // answer stays in its own read.
    EXPECT_EQ(*ten->volume, 1.25);
    EXPECT_EQ(ten->volumeRead, thirdId);
    // The conflict belongs to the single hour that differs. The other hours of the third read
    // agree with the earlier ones and stay unflagged.
    EXPECT_FALSE(HourAt(hours, day, 9)->conflict);
    // Both reads keep their own answers.
    EXPECT_EQ(store.LoadRead(first).records[10].volume, DayRead(day).records[10].volume);
    EXPECT_EQ(store.LoadRead(thirdId).records[10].volume, 1.25);

    // A read marked wrong leaves the view, and is kept.
    store.MarkWrong(thirdId);
    // Assigning a new list ends the life of the entry that ten points to, so the hour is looked up
    // again from here on.
    hours = store.Hours(meter, from, to).hours;
    // With the third read out of the view the first two are left, and they agree, so the flag goes
    // and the value is the second read's again.
    EXPECT_FALSE(HourAt(hours, day, 10)->conflict);
    EXPECT_EQ(HourAt(hours, day, 10)->volumeRead, second);
    EXPECT_TRUE(store.LoadRead(thirdId).markedWrong);
    EXPECT_EQ(store.Reads(meter).size(), 3);
    // The mark can be taken back, and the conflict then returns. The view has to follow the mark
    // as it stands now.
    store.MarkWrong(thirdId, false);
    EXPECT_TRUE(HourAt(store.Hours(meter, from, to).hours, day, 10)->conflict);
    // An id that belongs to no read is an error, not a request that quietly changes nothing.
    EXPECT_THROW(store.MarkWrong(thirdId + 100), HistoryError);
}

TEST_P(HistoryStoreTest, TwoProgramsWritingAtOnceLoseNoRead)
{
    QProcess writer;
    // The writer says "ready" once it can take orders, keeps one read for each newline it gets and
    // reports it with a "kept" line. When its input ends it prints "count" with its total and
    // exits.
    writer.start(HistoryWriterPath(), {History().Argument(), QStringLiteral("30001")});
    ASSERT_TRUE(writer.waitForStarted());
    ASSERT_EQ(NextLine(writer), "ready") << writer.readAllStandardError().toStdString();

    // Every round the writer is told to keep a read just as this program
    // keeps one: the two race for the store each time.
    constexpr int Rounds = 20;
    {
        HistoryStore store(History().Location());
        for (int i = 0; i < Rounds; ++i) {
            writer.write("\n");
            // Without an event loop QProcess holds written data back, so this pushes the newline
            // out before the Keep below. Otherwise the two programs would not be writing at the
            // same time.
            writer.waitForBytesWritten();
            ModelReadPlan plan;
            // A serial other than the writer's 30001, so the reads of the two programs can be
            // counted apart afterwards.
            plan.serial = QStringLiteral("30002");
            plan.start = QDate(2014, 3, 1).addDays(i);
            plan.dayMode = i % 2 == 0;
            store.Keep(ModelRead(kModel, plan));
        }
    }
    // End of input is the writer's signal to print its total and exit. Without this the loop below
    // would wait for a "count" line until it times out.
    writer.closeWriteChannel();
    QByteArray line;
    int kept = 0;
    // The loop ends on the "count" line, which stays in line for the check below, or on an empty
    // line if the writer died or hung.
    while (!(line = NextLine(writer)).isEmpty() && !line.startsWith("count"))
        kept += line.startsWith("kept") ? 1 : 0;
    ASSERT_TRUE(writer.waitForFinished(60000));
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    EXPECT_EQ(kept, Rounds);
    EXPECT_EQ(line, QByteArray("count ") + QByteArray::number(Rounds));

    HistoryStore store(History().Location());
    int reads = 0;
    for (const HistoryMeter& meter : store.Meters()) {
        reads += meter.reads;
        EXPECT_EQ(meter.reads, Rounds) << meter.serial.toStdString();
        for (const HistoryReadSummary& read : store.Reads(meter.id))
            EXPECT_EQ(read.records, read.recordsAsked); // every read whole
    }
    // Two meters with 20 reads each, so 40 in all. A read lost to the race, or kept twice, would
    // change the sum.
    EXPECT_EQ(reads, 2 * Rounds);
}

TEST_P(HistoryStoreTest, AnotherMajorIsRefusedAndLeftAsItWas)
{
    {
        HistoryStore store(History().Location());
        EXPECT_EQ(store.Version().major, ProgramSchema.major);
        store.Keep(DayRead(QDate(2014, 10, 14)));
    }
    {
        // The store above is closed by now, and this query ends with its block, so neither is
        // still using the database when the connection is closed below.
        QSqlQuery query(History().Raw());
        ASSERT_TRUE(query.exec(QStringLiteral("UPDATE qlm_schema SET major = major + 1")));
    }
    History().Raw().close(); // the last connection folds the WAL into the file
    const QString file = History().Location().file;
    const QByteArray before = FileBytes(file);

    QString text;
    EXPECT_EQ(ProblemOpening(History().Location(), &text), HistoryError::Problem::OtherMajor);
    // The text has to name the version found in the store, one major above the program's own.
    EXPECT_TRUE(text.contains(QStringLiteral("схема %1.%2").arg(ProgramSchema.major + 1).arg(ProgramSchema.minor))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("оставлен без изменений")));
    // File bytes mean something for SQLite alone. On the server the two counts further down show
    // that the read and the version were left as they were.
    if (History().Kind() == StoreKind::SQLite) {
        EXPECT_EQ(FileBytes(file), before);
        EXPECT_FALSE(QFile::exists(file + QStringLiteral("-wal")) && QFile(file + QStringLiteral("-wal")).size() > 0);
    }
    // Count works on this connection, which was closed above, so it must be open again before the
    // checks below.
    History().Raw().open();
    EXPECT_EQ(Count(History(), QStringLiteral("SELECT COUNT(*) FROM qlm_read")), 1);
    // Both version numbers are compared as one value: 3.2, for example, would give 302.
    EXPECT_EQ(Count(History(), QStringLiteral("SELECT major * 100 + minor FROM qlm_schema")), (ProgramSchema.major + 1) * 100 + ProgramSchema.minor);
}

TEST_P(HistoryStoreTest, ALaterMinorOfTheSameMajorIsWrittenAsItIs)
{
    { HistoryStore store(History().Location()); }
    {
        QSqlQuery query(History().Raw());
        ASSERT_TRUE(query.exec(QStringLiteral("UPDATE qlm_schema SET minor = minor + 7")));
    }
    HistoryStore store(History().Location());
    // Opening must neither refuse the later minor nor set it back to the program's own. The last
    // check repeats this in the table itself, after a read was written.
    EXPECT_EQ(store.Version().minor, ProgramSchema.minor + 7);
    store.Keep(DayRead(QDate(2014, 10, 14)));
    EXPECT_EQ(Count(History(), QStringLiteral("SELECT COUNT(*) FROM qlm_read")), 1);
    EXPECT_EQ(Count(History(), QStringLiteral("SELECT minor FROM qlm_schema")), ProgramSchema.minor + 7);
}

TEST_P(HistoryStoreTest, ANumbersNoteStaysWithItsMeterAndAnOlderHistoryIsUpgradedForIt)
{
    KeptRead read = DayRead(QDate(2014, 10, 14));
    read.meter.link = KeptLink::Modem;
    read.meter.phoneNumber = QStringLiteral("89161234567");
    {
        HistoryStore store(History().Location());
        store.Keep(read);
    }
    // The history as the program before the note kept it.
    {
        QSqlQuery query(History().Raw());
        // Without the column the table has the shape of minor 0. The store that wrote the read is
        // closed before this, and the next one to open has to do the upgrade.
        ASSERT_TRUE(query.exec(QStringLiteral("ALTER TABLE qlm_meter DROP COLUMN phone_note"))) << query.lastError().text().toStdString();
        AsOfMinor(History(), 0);
    }
    HistoryStore store(History().Location());
    EXPECT_EQ(store.Version().minor, ProgramSchema.minor);
    ASSERT_EQ(store.Meters().size(), 1);
    // The column is back with an empty note, and the read kept before the upgrade is still
    // counted.
    EXPECT_EQ(store.Meters()[0].phoneNote, QString());
    EXPECT_EQ(store.Meters()[0].reads, 1);

    // Keeps a copy of the read with this number and note and returns the note the meter then has.
    // The calls depend on their order, because each starts from the number and note the one before
    // left in the store. A read loaded back must show the meter's note even if it was kept without
    // one.
    const auto noteAfter = [&](const QString& number, const QString& note) {
        KeptRead next = read;
        next.meter.phoneNumber = number;
        next.meter.phoneNote = note;
        const std::int64_t id = store.Keep(next);
        EXPECT_EQ(store.LoadRead(id).meter.phoneNote, store.Meters()[0].phoneNote);
        return store.Meters()[0].phoneNote;
    };
    EXPECT_EQ(noteAfter(QStringLiteral("89161234567"), QStringLiteral("Насосная")), QStringLiteral("Насосная"));
    // The same number dialled without its note keeps it; another number does not.
    EXPECT_EQ(noteAfter(QStringLiteral("89161234567"), QString()), QStringLiteral("Насосная"));
    // A note belongs to the number it was given for, so a new number without a note clears it
    // instead of inheriting "Насосная".
    EXPECT_EQ(noteAfter(QStringLiteral("89167654321"), QString()), QString());
    EXPECT_EQ(noteAfter(QStringLiteral("89167654321"), QStringLiteral("Котельная")), QStringLiteral("Котельная"));
}

// Each meter of the list with its number of reads and the time of its
// latest, whatever order the reads were kept in (a read marked wrong is
// still one of them); the same from a history kept before the reads had an
// index by time, which gets it on opening.
TEST_P(HistoryStoreTest, TheMeterListCountsEachMetersReadsWithItsLatestAndAnOlderHistoryGetsItsIndex)
{
    struct Kept {
        const char* serial;
        int day; // of December, read at 9:00
        bool wrong;
    } const kept[] = {
        {"30001", 5, false}, {"30001", 9, false}, {"20017", 4, false},
        {"30001", 7, false}, {"40000", 8, true},  {"40000", 2, false},
    };
    struct Listed {
        QString serial;
        int reads;
        QDateTime latest;
    };
    // The list is ordered by serial, although 30001 was kept first. The latest read of 30001 is
    // that of the 9th, though the 7th was kept after it. For 40000 it is the 8th, which is marked
    // wrong and was kept before the 2nd.
    const QList<Listed> expected{
        {QStringLiteral("20017"), 1, At(4, 9)},
        {QStringLiteral("30001"), 3, At(9, 9)},
        {QStringLiteral("40000"), 2, At(8, 9)},
    };
    // The list is checked twice, as first written and after the upgrade. A failed ASSERT in here
    // leaves just the lambda, and the test goes on after it.
    const auto expectList = [&](HistoryStore& store) {
        const QList<HistoryMeter> meters = store.Meters();
        ASSERT_EQ(meters.size(), expected.size());
        for (qsizetype i = 0; i < meters.size(); ++i) {
            SCOPED_TRACE(expected[i].serial.toStdString());
            EXPECT_EQ(meters[i].serial, expected[i].serial);
            EXPECT_EQ(meters[i].reads, expected[i].reads);
            EXPECT_EQ(meters[i].lastReadAt, expected[i].latest);
            EXPECT_EQ(store.Reads(meters[i].id).size(), expected[i].reads);
            EXPECT_EQ(store.Reads(meters[i].id).first().readAt, expected[i].latest);
        }
        const std::optional<HistoryMeter> one = store.MeterBySerial(QStringLiteral("30001"));
        ASSERT_TRUE(one);
        EXPECT_EQ(one->reads, 3);
        EXPECT_EQ(one->lastReadAt, At(9, 9));
        // An unknown serial gives an empty result, not an error.
        EXPECT_FALSE(store.MeterBySerial(QStringLiteral("99999")));
    };
    {
        HistoryStore store(History().Location());
        for (const Kept& k : kept) {
            ModelReadPlan plan;
            plan.serial = QString::fromLatin1(k.serial);
            plan.start = QDate(2014, 11, k.day);
            plan.readAt = At(k.day, 9);
            KeptRead read = ModelRead(kModel, plan);
            // The mark is set before the read is kept, so Keep itself has to store it, without a
            // call of MarkWrong.
            read.markedWrong = k.wrong;
            store.Keep(read);
        }
        expectList(store);
    }

    // Each store lists its indexes in its own catalogue. On the server the search is limited to
    // the current schema, because another schema of the same database may have an index of the
    // same name.
    const QString indexCount =
        History().Kind() == StoreKind::SQLite
            ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = 'qlm_read_meter_time'")
            : QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() "
                             "AND indexname = 'qlm_read_meter_time'");
    EXPECT_EQ(Count(History(), indexCount), 1);
    // The history as the program before the index kept it.
    {
        QSqlQuery query(History().Raw());
        ASSERT_TRUE(query.exec(QStringLiteral("DROP INDEX qlm_read_meter_time"))) << query.lastError().text().toStdString();
        AsOfMinor(History(), 1);
    }
    // Makes sure the index is really gone, so that finding it again below can only be the work of
    // opening the store.
    ASSERT_EQ(Count(History(), indexCount), 0);
    HistoryStore store(History().Location());
    EXPECT_EQ(store.Version().minor, ProgramSchema.minor);
    EXPECT_EQ(Count(History(), QStringLiteral("SELECT minor FROM qlm_schema")), ProgramSchema.minor);
    EXPECT_EQ(Count(History(), indexCount), 1);
    expectList(store);
}

// A meter's row takes what the meter said of itself at its latest read, and
// is written only when that changed: a row written again for every read
// leaves a dead copy of itself behind each time.
TEST_P(HistoryStoreTest, AMetersRowIsWrittenOnlyWhenWhatItSaysOfItselfChanges)
{
    HistoryStore store(History().Location());
    // This one read is kept over and over with the same reading time, so a read as late as the
    // last one must still bring its changes into the meter's row.
    KeptRead read = DayRead(QDate(2014, 10, 14));
    read.meter.link = KeptLink::Modem;
    read.meter.phoneNumber = QStringLiteral("89161234567");
    store.Keep(read);
    {
        QSqlQuery query(History().Raw());
        // The trigger below adds a row here for each updated row of qlm_meter, even when the new
        // values equal the old, so a needless write shows as well. The first Keep came before it
        // and is not counted.
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TABLE meter_writes (n INTEGER)")));
        const QStringList trigger =
            History().Kind() == StoreKind::SQLite
                ? QStringList{QStringLiteral("CREATE TRIGGER meter_written AFTER UPDATE ON qlm_meter "
                                             "BEGIN INSERT INTO meter_writes VALUES (1); END")}
                : QStringList{QStringLiteral("CREATE FUNCTION meter_written() RETURNS trigger LANGUAGE plpgsql AS "
                                             "$$ BEGIN INSERT INTO meter_writes VALUES (1); RETURN NULL; END $$"),
                              QStringLiteral("CREATE TRIGGER meter_written AFTER UPDATE ON qlm_meter "
                                             "FOR EACH ROW EXECUTE FUNCTION meter_written()")};
        // Run one by one and in order: on PostgreSQL the function must exist before the trigger
        // that names it.
        for (const QString& statement : trigger)
            ASSERT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
    }
    // One step of a sequence: what changes in the meter, whether its row must be written, and what
    // the row must say afterwards.
    struct Case {
        const char* what;
        std::function<void(KeptMeter&)> change;
        bool written;
        QString port, note, diameter;
    };
    const QString port = read.meter.port;
    const QString diameter = read.meter.diameter;
    // With an empty diameter to begin with, the case that clears it would prove nothing.
    ASSERT_FALSE(diameter.isEmpty());
    // The changes add up, as each case alters the same meter again. Once cleared, the diameter
    // stays empty in the read until the last case, while the row keeps the old one: an empty value
    // does not wipe out a known one and causes no write.
    const Case cases[] = {
        {"the same again", [](KeptMeter&) {}, false, port, {}, diameter},
        {"no diameter given", [](KeptMeter& m) { m.diameter.clear(); }, false, port, {}, diameter},
        {"another port", [](KeptMeter& m) { m.port = QStringLiteral("/dev/ttyUSB3"); }, true,
         QStringLiteral("/dev/ttyUSB3"), {}, diameter},
        {"the number's note", [](KeptMeter& m) { m.phoneNote = QStringLiteral("Насосная"); }, true,
         QStringLiteral("/dev/ttyUSB3"), QStringLiteral("Насосная"), diameter},
        {"the same number without it", [](KeptMeter& m) { m.phoneNote.clear(); }, false,
         QStringLiteral("/dev/ttyUSB3"), QStringLiteral("Насосная"), diameter},
        {"another diameter", [](KeptMeter& m) { m.diameter = QStringLiteral("80"); }, true,
         QStringLiteral("/dev/ttyUSB3"), QStringLiteral("Насосная"), QStringLiteral("80")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(read.meter);
        const qint64 before = Count(History(), QStringLiteral("SELECT COUNT(*) FROM meter_writes"));
        store.Keep(read);
        // One write at most for each Keep, and none when the row already says the same.
        EXPECT_EQ(Count(History(), QStringLiteral("SELECT COUNT(*) FROM meter_writes")), before + (c.written ? 1 : 0));
        const QList<HistoryMeter> meters = store.Meters();
        ASSERT_EQ(meters.size(), 1);
        EXPECT_EQ(meters[0].port, c.port);
        EXPECT_EQ(meters[0].phoneNote, c.note);
        EXPECT_EQ(meters[0].diameter, c.diameter);
        EXPECT_EQ(meters[0].phoneNumber, QStringLiteral("89161234567"));
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, HistoryStoreTest, testing::Values(StoreKind::SQLite, StoreKind::PostgreSQL), StoreKindName);

// What only a file can suffer.
class SqliteHistoryTest : public testing::Test {
protected:
    TestHistory history_{StoreKind::SQLite};
    // Taken from history_, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    const QString file_ = history_.Location().file;
};

TEST_F(SqliteHistoryTest, AWriterHoldingTheLockPastTheTimeoutGetsTheReadRefusedAndTheFileUntouched)
{
    { HistoryStore store(history_.Location()); store.Keep(DayRead(QDate(2014, 10, 14))); }
    QSqlQuery lock(history_.Raw());
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without changing anything, and holds it
    // until the ROLLBACK below.
    ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN IMMEDIATE"))) << lock.lastError().text().toStdString();
    const QByteArray before = FileBytes(file_);
    // In WAL mode new data goes to the log first, so the main file alone could look untouched
    // after a write.
    const QByteArray walBefore = FileBytes(file_ + QStringLiteral("-wal"));

    // The store is opened while the lock is held, and outside the try block: opening a history
    // that is up to date has to work without the write lock.
    HistoryStore store(history_.Location(), HistoryStore::Options{200});
    try {
        store.Keep(DayRead(QDate(2014, 10, 15)));
        ADD_FAILURE() << "kept under another writer's lock";
    } catch (const HistoryError& error) {
        EXPECT_EQ(error.problem(), HistoryError::Problem::Busy);
        EXPECT_EQ(error.message(), QStringLiteral("Журнал чтений занят другой программой: \"%1\"").arg(file_));
        EXPECT_TRUE(error.detail().contains(QStringLiteral("locked"))) << error.detail().toStdString();
    }
    EXPECT_EQ(FileBytes(file_), before);
    EXPECT_EQ(FileBytes(file_ + QStringLiteral("-wal")), walBefore);

    ASSERT_TRUE(lock.exec(QStringLiteral("ROLLBACK")));
    // The same store object must work again once the lock is gone. The total of 2 shows that the
    // refused read left nothing behind.
    store.Keep(DayRead(QDate(2014, 10, 15)));
    EXPECT_EQ(store.Meters().first().reads, 2);
}

TEST_F(SqliteHistoryTest, ADamagedFileOrOneOfSomethingElseIsRefusedUntouched)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        HistoryError::Problem problem;
        QString message;
    };
    // A database of another program, made by SQLite itself.
    {
        QSqlQuery query(history_.Raw());
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TABLE notes (text TEXT)")));
        // Closing the connection leaves the whole database in the one file, whose bytes are then
        // taken as the foreign case.
        history_.Raw().close();
    }
    const QByteArray foreign = FileBytes(file_);
    // The first case is 6000 bytes of text that SQLite cannot take for a database. The second is a
    // sound database that has none of the history's tables, and it must get a different problem
    // and message.
    const Case cases[] = {
        {"garbage", QByteArray("this is no database\n").repeated(300), HistoryError::Problem::Corrupt,
         QStringLiteral("Журнал чтений повреждён: \"%1\"").arg(file_)},
        {"foreign", foreign, HistoryError::Problem::NotAHistory,
         QStringLiteral("Файл \"%1\" не является журналом чтений").arg(file_)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file_);
        QFile out(file_);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        out.close();
        QString text;
        EXPECT_EQ(ProblemOpening(history_.Location(), &text), c.problem);
        // The full text goes on after the message with the details, so just its beginning is
        // compared.
        EXPECT_TRUE(text.startsWith(c.message)) << text.toStdString();
        // This matters most for the foreign database, which SQLite would open and write to without
        // complaint: the history's tables must not be created in it.
        EXPECT_EQ(FileBytes(file_), c.bytes);
    }
}

TEST_F(SqliteHistoryTest, ACopyWhileAnotherProgramWritesHoldsOnlyWholeReads)
{
    QProcess writer;
    writer.start(HistoryWriterPath(), {file_, QStringLiteral("30001")});
    ASSERT_TRUE(writer.waitForStarted());
    ASSERT_EQ(NextLine(writer), "ready");
    // Ten reads are ordered at once and just the first is waited for, so the copy has at least one
    // read to hold while the writer may still be busy with the rest.
    writer.write(QByteArray("\n").repeated(10));
    ASSERT_TRUE(NextLine(writer).startsWith("kept"));
    const QString copy = history_.Folder() + QStringLiteral("/copy.sqlite");
    {
        HistoryStore store(history_.Location());
        store.CopyTo(copy);
        store.CopyTo(copy); // a second copy replaces the first
    }
    writer.closeWriteChannel();
    ASSERT_TRUE(writer.waitForFinished(60000));

    HistoryLocation location;
    location.file = copy;
    HistoryStore store(location);
    const QList<HistoryMeter> meters = store.Meters();
    ASSERT_EQ(meters.size(), 1);
    // How many of the ten reads the copy caught depends on timing, so one is all that can be asked
    // for. That each is complete, with 25 records, holds whatever the timing.
    EXPECT_GE(meters[0].reads, 1);
    for (const HistoryReadSummary& read : store.Reads(meters[0].id))
        EXPECT_EQ(read.records, 25);
}

TEST_F(SqliteHistoryTest, ACopyIsNeverWrittenOverTheHistoryItself)
{
    HistoryStore store(history_.Location());
    store.Keep(DayRead(QDate(2014, 10, 14)));
    const QString link = history_.Folder() + QStringLiteral("/same");
    // Through the link the history has a second path that differs as text, so comparing the names
    // alone would not recognise it.
    ASSERT_TRUE(QFile::link(history_.Folder(), link));
    // The file by its own name, through a link to its folder, and its log.
    for (const QString& path : {file_, link + QStringLiteral("/history.sqlite"), file_ + QStringLiteral("-wal")}) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray before = FileBytes(file_);
        try {
            // The log counts as part of the history: it can hold reads that are not yet in the
            // main file, and a copy written over it would destroy them.
            store.CopyTo(path);
            ADD_FAILURE() << "copied over the history";
        } catch (const HistoryError& error) {
            // The message gives the path as the caller wrote it, not the file it leads to.
            EXPECT_EQ(error.message(), QStringLiteral("Копия журнала чтений не сохранена: \"%1\"").arg(path));
        }
        EXPECT_EQ(FileBytes(file_), before);
    }
    EXPECT_EQ(store.Meters().size(), 1);
}

TEST(HistoryServerTest, AServerThatIsDownIsNamedWithTheReason)
{
    // A host that begins with a slash is taken by PostgreSQL's client library as the directory of
    // a Unix socket. The directory does not exist, so connecting fails without any server being
    // needed.
    const HistoryLocation location = ParseHistoryLocation(QStringLiteral("postgresql://qlm@/qlm?host=/nonexistent/qlm-pg"));
    QString text;
    EXPECT_EQ(ProblemOpening(location, &text), HistoryError::Problem::Unavailable);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Сервер журнала чтений недоступен: postgresql://qlm@/qlm?host=/nonexistent/qlm-pg\n")))
        << text.toStdString();
    // The reason comes from the client library, which names the socket it tried. No port was
    // given, so the name ends in the default, 5432.
    EXPECT_TRUE(text.contains(QStringLiteral("/nonexistent/qlm-pg/.s.PGSQL.5432"))) << text.toStdString();
}

} // namespace
