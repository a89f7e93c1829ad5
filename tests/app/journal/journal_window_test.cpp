// The journal of reads through the real window: the meters, their reads and
// the calendar of a history the test fills, a read marked wrong and back, a
// history that cannot be opened, and a copy of the history in use.

#include "history_fixture.h"
#include "history_setting.h"
#include "hours_calendar_view.h"
#include "journal_fixture.h"
#include "model_reads.h"
#include "save_dialog_answer.h"

#include <QLabel>
#include <QPushButton>

namespace {

const ArchiveModel kModel(1);

// Builds a day's read without storing it; callers hand it to Keep. A day covers 25 points, its 24
// hours and hour 0 of the next day, so leaving out the unanswered hours gives the "25 из 25" seen
// in the list of reads.
KeptRead ModelDay(const QString& serial, QDate day, const QDateTime& readAt, const QList<int>& unanswered = {})
{
    ModelReadPlan plan;
    plan.serial = serial;
    plan.start = day;
    plan.readAt = readAt;
    plan.unanswered = unanswered;
    return ModelRead(kModel, plan);
}

QDateTime At(int hour, int minute)
{
    return QDateTime(QDate(2014, 10, 20), QTime(hour, minute));
}

// The calendar's hours of one day as letters: H held, C conflict, × missing,
// ~ missing inside a known span, - not asked, . not yet.
QString DayLetters(const HoursCalendarView& view, int day)
{
    // Days count from 1 and table rows from 0, so day 15 is read from row 14. A state outside the
    // switch would add no letter, leaving the result shorter than 24 and failing the comparison.
    QString letters;
    for (int hour = 0; hour < 24; ++hour) {
        const QTableWidgetItem* item = view.Table()->item(day - 1, hour);
        switch (CalendarHour(item->data(HoursCalendarView::StateRole).toInt())) {
        case CalendarHour::Held:
            letters += QLatin1Char('H');
            break;
        case CalendarHour::Conflict:
            letters += QLatin1Char('C');
            break;
        case CalendarHour::Missing:
            EXPECT_EQ(item->text(), QStringLiteral("×"));
            letters += QStringLiteral("×");
            break;
        case CalendarHour::InSpan:
            EXPECT_EQ(item->text(), QStringLiteral("~"));
            letters += QLatin1Char('~');
            break;
        case CalendarHour::NotAsked:
            EXPECT_EQ(item->text(), QString());
            letters += QLatin1Char('-');
            break;
        case CalendarHour::NotYet:
            letters += QLatin1Char('.');
            break;
        }
    }
    return letters;
}

const QString AllHeld(24, QLatin1Char('H'));
const QString AllNotAsked(24, QLatin1Char('-'));

class JournalWindowTest : public JournalFixture {
protected:
    // Meter 20017: 14 October whole, 15 October with hours 3 and 4
    // unanswered, September in reverse; meter 30001: 1 October.
    void KeepReads()
    {
        // Read times rise from 09:00 to 09:10 and the list puts the newest first: row 0 is
        // September, row 1 is 15 October and row 2 is 14 October. Tests choose reads by these row
        // numbers.
        Keep(ModelDay(QStringLiteral("20017"), QDate(2014, 10, 14), At(9, 0)));
        Keep(ModelDay(QStringLiteral("20017"), QDate(2014, 10, 15), At(9, 5), {3, 4}));
        ModelReadPlan september;
        september.dayMode = false;
        september.start = QDate(2014, 9, 1);
        september.reverse = true;
        september.readAt = At(9, 10);
        Keep(ModelRead(kModel, september));
        Keep(ModelDay(QStringLiteral("30001"), QDate(2014, 10, 1), At(8, 0)));
    }
};

TEST_F(JournalWindowTest, ListsTheMetersTheirReadsAndTheCalendarWithMissingHours)
{
    KeepReads();
    StartForm();
    JournalWindow* journal = OpenJournal();
    ASSERT_TRUE(journal);
    ASSERT_EQ(errors_, QStringList());

    EXPECT_EQ(Rows(journal->MetersTable()),
              (QList<QStringList>{{"20017", "адрес 1, /dev/ttyUSB0", "20.10.2014 09:10", "3"},
                                  {"30001", "адрес 1, /dev/ttyUSB0", "20.10.2014 08:00", "1"}}));
    EXPECT_EQ(journal->MetersTable()->currentRow(), 0);
    EXPECT_EQ(Rows(journal->ReadsTable()),
              (QList<QStringList>{
                  {"месяц с 01.09.2014 00:59", "обратный", "20.10.2014 09:10", "весь период, 31 из 31", ""},
                  {"сутки с 15.10.2014 00:59", "прямой", "20.10.2014 09:05", "весь период, 23 из 25", ""},
                  {"сутки с 14.10.2014 00:59", "прямой", "20.10.2014 09:00", "весь период, 25 из 25", ""}}));

    // The latest read is chosen: its month, its direction.
    const HoursCalendarView& calendar = *journal->Calendar();
    EXPECT_EQ(calendar.Shown().month, 9);
    EXPECT_TRUE(calendar.Shown().reverse);
    // A month read holds the start hour of each day and asks no other.
    EXPECT_EQ(DayLetters(calendar, 1), QStringLiteral("H") + QString(23, QLatin1Char('-')));
    // The read's 31 points are the start hours of 1 September to 1 October; the last falls outside
    // the shown month, leaving 30.
    EXPECT_EQ(calendar.Shown().held, 30);
    EXPECT_EQ(calendar.Shown().missing, 0);

    // 15 October: the month of its read, hours 3 and 4 unanswered between
    // the answered hours 2 and 5; "now" is 20 October 12:30, so its hours
    // from 12 on are not yet.
    journal->ChooseRead(1);
    ASSERT_EQ(errors_, QStringList());
    EXPECT_EQ(calendar.Shown().month, 10);
    EXPECT_FALSE(calendar.Shown().reverse);
    EXPECT_EQ(calendar.Table()->rowCount(), 31);
    EXPECT_EQ(DayLetters(calendar, 13), AllNotAsked);
    EXPECT_EQ(DayLetters(calendar, 14), AllHeld);
    EXPECT_EQ(DayLetters(calendar, 15), QStringLiteral("HHH~~HHHHHHHHHHHHHHHHHHH"));
    // Row 14 is the 15th and column 3 the hour marked 03:59. The span runs from the answer at
    // 02:59 to the one at 05:59, so its total covers hours 3, 4 and 5, although only 3 and 4 are
    // missing.
    EXPECT_TRUE(calendar.Table()->item(14, 3)->toolTip().contains(QStringLiteral("итог с 15.10.2014 02:59 по 05:59 (3 ч): ")))
        << calendar.Table()->item(14, 3)->toolTip().toStdString();
    EXPECT_EQ(DayLetters(calendar, 16), QStringLiteral("H") + QString(23, QLatin1Char('-')));
    EXPECT_EQ(DayLetters(calendar, 20), QString(12, QLatin1Char('-')) + QString(12, QLatin1Char('.')));
    EXPECT_EQ(DayLetters(calendar, 31), QString(24, QLatin1Char('.')));
    // Held: 24 on the 14th, 22 on the 15th and 1 on the 16th make 47. Up to "now" 19 full days and
    // 12 hours have passed, 468 hours; less 47 held and 2 missing, 419 were not asked for.
    EXPECT_EQ(calendar.Summary()->text(),
              QStringLiteral("Октябрь 2014, прямой: в журнале 47 ч, нет 2 ч: 15.10.2014 03:59\u201304:59; "
                             "итог промежутка известен для 2 ч; не запрашивались 419 ч"));

    // The other meter.
    journal->ChooseMeter(1);
    EXPECT_EQ(journal->ReadsTable()->rowCount(), 1);
    EXPECT_EQ(DayLetters(calendar, 1), AllHeld);
    // Meter 20017 holds this day, yet it must not show here: the calendar takes the hours of the
    // chosen meter alone.
    EXPECT_EQ(DayLetters(calendar, 14), AllNotAsked);
}

TEST_F(JournalWindowTest, AMeterBehindAModemIsListedWithItsNumbersNote)
{
    // One read object is changed and kept three times. The serial is empty and the address stays
    // the same, so the phone number is what separates the three meters.
    KeptRead read = ModelDay(QString(), QDate(2014, 10, 14), At(9, 0));
    read.meter.link = KeptLink::Modem;
    read.meter.phoneNumber = QStringLiteral("89161234567");
    read.meter.phoneNote = QStringLiteral("Насосная");
    Keep(read);
    // One kept without a note: the phone book's entry for its number gives it.
    read.meter.phoneNumber = QStringLiteral("89167654321");
    read.meter.phoneNote.clear();
    Keep(read);
    // The note is still empty here and the phone book entry below is for another number, so the
    // row shows the number alone.
    read.meter.phoneNumber = QStringLiteral("89160000000");
    Keep(read);
    TForm1& form = StartForm();
    // The entry is punctuated differently from the kept 89167654321, so the match has to come from
    // the digits; the text after them becomes the note.
    form.telefon->addItem(QStringLiteral("8 (916) 765-43-21 Котельная"));
    JournalWindow* journal = OpenJournal();
    ASSERT_TRUE(journal);
    EXPECT_EQ(Rows(journal->MetersTable()),
              (QList<QStringList>{{"нет", "89160000000, адрес 1", "20.10.2014 09:00", "1"},
                                  {"нет", "89161234567 Насосная, адрес 1", "20.10.2014 09:00", "1"},
                                  {"нет", "89167654321 Котельная, адрес 1", "20.10.2014 09:00", "1"}}));
    EXPECT_EQ(errors_, QStringList());
}

TEST_F(JournalWindowTest, AReadMarkedWrongStaysButLeavesTheHoursUntilTheMarkIsTakenOff)
{
    KeepReads();
    StartForm();
    JournalWindow* journal = OpenJournal();
    ASSERT_TRUE(journal);
    journal->ChooseRead(2); // 14 October
    const HoursCalendarView& calendar = *journal->Calendar();
    ASSERT_EQ(DayLetters(calendar, 14), AllHeld);
    EXPECT_EQ(journal->WrongButton()->text(), QStringLiteral("Отметить ошибочным"));

    journal->WrongButton()->click();
    ASSERT_EQ(errors_, QStringList());
    EXPECT_EQ(journal->ReadsTable()->rowCount(), 3);
    // The choice must stay on this row, since the second click below takes the mark off the chosen
    // read.
    EXPECT_EQ(journal->ReadsTable()->currentRow(), 2);
    EXPECT_EQ(journal->ReadsTable()->item(2, 4)->text(), QStringLiteral("да"));
    EXPECT_EQ(journal->WrongButton()->text(), QStringLiteral("Снять отметку «ошибочное»"));
    // With its only read set aside the day counts as not asked, not as missing.
    EXPECT_EQ(DayLetters(calendar, 14), AllNotAsked);
    // Hour 0 of the 15th is still answered by the read of the 15th.
    EXPECT_EQ(DayLetters(calendar, 15).left(1), QStringLiteral("H"));
    {
        // A second store on the same history shows that the mark was written, not just drawn in
        // the window. The block closes it before the next click.
        HistoryStore store(Location());
        const std::int64_t meter = store.MeterBySerial(QStringLiteral("20017"))->id;
        EXPECT_TRUE(store.Hours(meter, HourPointOf(QDate(2014, 10, 14), 0), HourPointOf(QDate(2014, 10, 14), 23)).hours.isEmpty());
        EXPECT_EQ(store.Reads(meter).size(), 3);
    }

    journal->WrongButton()->click();
    EXPECT_EQ(journal->ReadsTable()->item(2, 4)->text(), QString());
    EXPECT_EQ(DayLetters(calendar, 14), AllHeld);
    EXPECT_EQ(errors_, QStringList());
}

TEST_F(JournalWindowTest, AHistoryThatCannotBeOpenedIsSaidAndTheWindowStaysUsable)
{
    QFile file(HistoryFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Plain text of 4800 bytes (16 × 300) rather than an empty file, because SQLite takes an empty
    // file for a new database.
    file.write(QByteArray("no history here\n").repeated(300));
    file.close();
    TForm1& form = StartForm();
    EXPECT_FALSE(OpenJournal());
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].startsWith(QStringLiteral("Журнал чтений повреждён: \"%1\"\n").arg(HistoryFile())))
        << errors_[0].toStdString();
    // A failed open must not leave the gate held, or the flow controls would stay disabled.
    EXPECT_FALSE(form.Gate().Held());
    EXPECT_TRUE(form.btnConnect->isEnabled());
    EXPECT_TRUE(JournalAction()->isEnabled());

    // Once the file is put right the journal opens; a new history is empty.
    errors_.clear();
    ASSERT_TRUE(QFile::remove(HistoryFile()));
    JournalWindow* journal = OpenJournal();
    ASSERT_TRUE(journal);
    EXPECT_EQ(errors_, QStringList());
    EXPECT_EQ(journal->MetersTable()->rowCount(), 0);
    EXPECT_FALSE(journal->OpenButton()->isEnabled());
}

TEST_F(JournalWindowTest, ACopyOfTheHistoryInUseOpensWithTheSameReads)
{
    KeepReads();
    StartForm();
    JournalWindow* journal = OpenJournal();
    ASSERT_TRUE(journal);
    // Another program keeps a read while the journal has the history open.
    const std::int64_t later = Keep(ModelDay(QStringLiteral("20017"), QDate(2014, 10, 16), At(10, 0)));

    const QString copy = Folder() + QStringLiteral("/copy.sqlite");
    // Set up before the click, because the click brings up the save dialog that this object
    // answers with the copy's path.
    SaveDialogAnswer answer(copy);
    journal->CopyButton()->click();
    ASSERT_EQ(errors_, QStringList());
    EXPECT_TRUE(answer.Offered().shown);
    // The date in the name is the tests' "now", 20 October 2014.
    EXPECT_EQ(answer.Offered().name, QStringLiteral("qlm-history_2014-10-20.sqlite"));

    HistoryStore original(Location());
    HistoryLocation copied;
    copied.file = copy;
    HistoryStore store(copied);
    const QList<HistoryMeter> meters = store.Meters();
    ASSERT_EQ(meters.size(), 2);
    const QList<HistoryReadSummary> reads = store.Reads(meters[0].id);
    // Three reads come from KeepReads and one was kept at 10:00, which is the newest and so stands
    // first. The window was opened before that one, so the copy must come from the database rather
    // than from what the window had loaded.
    ASSERT_EQ(reads.size(), 4);
    EXPECT_EQ(reads[0].id, later);
    for (const HistoryReadSummary& read : reads) {
        SCOPED_TRACE(read.id);
        // Read ids survive the copy, so one id loads the same read from both stores.
        ExpectSameRead(original.LoadRead(read.id), store.LoadRead(read.id));
    }
}

TEST_F(JournalWindowTest, AServersHistoryIsListedAndItsCopyLeftToTheServersTools)
{
    QLM_REQUIRE_TEST_SERVER();
    TestHistory server(StoreKind::PostgreSQL);
    {
        // This store is closed at the end of the block, before the form opens the same history.
        HistoryStore store(server.Location());
        store.Keep(ModelDay(QStringLiteral("20017"), QDate(2014, 10, 14), At(9, 0)));
    }
    // Set before the form starts, so that the journal opens the server's database in place of the
    // file.
    SetHistoryDatabaseSetting(server.Argument());
    StartForm();
    JournalWindow* journal = OpenJournal();
    ASSERT_TRUE(journal);
    ASSERT_EQ(errors_, QStringList());
    EXPECT_EQ(journal->MetersTable()->rowCount(), 1);
    EXPECT_EQ(DayLetters(*journal->Calendar(), 14), AllHeld);

    // No dialog answer is prepared here: for a server's history the button reports an error
    // instead of asking for a file.
    journal->CopyButton()->click();
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_EQ(errors_[0], QStringLiteral("Журнал чтений на сервере PostgreSQL (%1) копируют средствами сервера, "
                                         "например pg_dump.")
                              .arg(server.Argument()));
    journal->close(); // the database is dropped next: no connection may hold it
}

} // namespace
