// One-day and one-month reads of the archive through the real window against
// the simulated meter: the records positioned, the table they fill, the
// totals, "Стоп", the end at the present and one read at a time.

#include "read_fixture.h"

namespace {

// Presses the window's read buttons and then compares the simulator's log of requests, the table
// and the final state of the controls with a list of expected records. A record is an archive
// index without a year, (month - 1) * 744 + (day - 1) * 24 + hour, every month taking 31 days of
// slots: hour 0 of 14 October is 9 * 744 + 13 * 24 = 7008. A total spans the periods between
// records, so its caption counts one less than the records read. The clock now_ decides where a
// read ends, and OnRequest callbacks run while Read is under way, so both are set before it.
class ArchiveReadTest : public ReadFixture {};

const QString DayHeading = QStringLiteral("V\u0447\u0430\u0441.\u043c3"); // "Vчас.м3", Latin V
const QString MonthHeading = QStringLiteral("V\u0441\u0443\u0442.\u043c3"); // "Vсут.м3", Latin V

} // namespace

TEST_F(ArchiveReadTest, OneDayOf14OctoberFromHour0)
{
    TForm1& form = Start();
    Read(form.ButtonS, {2014, 10, 14}, 0);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();

    // A whole day needs 25 counter readings to give 24 hourly periods, indexes 7008 to 7032.
    const std::vector<ExpectedRecord> records = Hours(7008, 25); // the last is hour 0 of 15 October
    EXPECT_EQ(sim_->Requests(), ExpectedRequests(records));
    EXPECT_EQ(form.StringGrid1->Cells(2, 0), DayHeading);
    // Captions are compared exactly: the day total ends in a space, the month total does not.
    ExpectTable(ExpectedTable(records, DayLabels(25), QStringLiteral("За 24 ч ")));
    // A record is labelled with the last minute of its hour, so hour 0 shows as 00:59.
    EXPECT_EQ(form.Shown.read.fromText, QStringLiteral("00:59 14-10"));
    EXPECT_EQ(form.Shown.read.toText, QStringLiteral("00:59 15-10"));
    EXPECT_EQ(form.e_DATA->text(), QStringLiteral("00:15-10"));
    EXPECT_EQ(form.Shown.read.recordYear, 2014);
    ExpectReadEnded();
}

TEST_F(ArchiveReadTest, OneDayFromHour5ReadsTheSharedSlotTwiceAndEndsAtHour4)
{
    TForm1& form = Start();
    Read(form.ButtonS, {2014, 10, 14}, 5);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();

    // Hours 5 to 24 of the 14th, then hours 0 to 4 of the 15th; hour 24 and
    // the next day's hour 0 are the same slot, 7032.
    std::vector<ExpectedRecord> records = Hours(7013, 20);
    // The first run covers 7013 to 7032 and this one 7032 to 7036, so 7032 is expected twice in a
    // row and the count is still 20 + 5 = 25.
    for (const ExpectedRecord& record : Hours(7032, 5))
        records.push_back(record);
    EXPECT_EQ(sim_->Requests(), ExpectedRequests(records));
    ExpectTable(ExpectedTable(records, DayLabels(25), QStringLiteral("За 24 ч ")));
    // The slot's second reading (record 20) has no period.
    EXPECT_EQ(form.StringGrid1->Cells(2, 21).toDouble(), 0.0);
    EXPECT_EQ(form.StringGrid1->Cells(5, 21), QStringLiteral("0.00"));
    EXPECT_EQ(form.Shown.read.fromText, QStringLiteral("05:59 14-10"));
    EXPECT_EQ(form.Shown.read.toText, QStringLiteral("04:59 15-10"));
    ExpectReadEnded();
}

TEST_F(ArchiveReadTest, OneMonthOfA30DayMonthFromDay1)
{
    TForm1& form = Start();
    // The clock is moved past 1 December 2014, otherwise the present would cut the read short;
    // March 2015 is still within a year of the start.
    now_ = QDateTime(QDate(2015, 3, 10), QTime(12, 0));
    Read(form.ButtonM, {2014, 11, 1}, 0);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();

    // Days 1 to 30 of November at hour 0, then 1 December.
    std::vector<ExpectedRecord> records;
    QStringList labels;
    for (int day = 1; day <= 30; ++day) {
        records.push_back({10 * 744 + (day - 1) * 24});
        labels.append(QString::asprintf("   %02d-11", day));
    }
    // Added outside the loop because the step is not 24 here: 30 November is 8136 and 1 December
    // is 8184, the unused slot of a 31 November lying between them.
    records.push_back({11 * 744});
    labels.append(QStringLiteral("   01-12"));
    EXPECT_EQ(sim_->Requests(), ExpectedRequests(records));
    EXPECT_EQ(form.StringGrid1->Cells(2, 0), MonthHeading);
    // One heading row, 31 records and one totals row.
    EXPECT_EQ(form.StringGrid1->RowCount(), 33);
    ExpectTable(ExpectedTable(records, labels, QStringLiteral("За 30 дн")));
    EXPECT_EQ(form.Shown.read.toText, QStringLiteral("00:59 01-12"));
    ExpectReadEnded();
}

TEST_F(ArchiveReadTest, StopDuringRecord10CompletesItAndWritesTheTotalsBelowIt)
{
    // The click arrives while the request for index 6936 is being handled, so the record is
    // already under way and must still be finished and shown.
    TForm1& form = Start();
    // October 2014 from day 1: record 10 is 11 October.
    sim_->OnRequest(MeterSim::ArchiveRequestOf(9 * 744 + 10 * 24), [&] {
        // The caption is checked first because the same button starts a read when it does not say
        // "Стоп"; a failed assertion leaves only this callback, without clicking.
        ASSERT_EQ(form.ButtonM->text(), QStringLiteral("Стоп"));
        form.ButtonM->click();
    });
    Read(form.ButtonM, {2014, 10, 1}, 0);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();

    std::vector<ExpectedRecord> records;
    QStringList labels;
    for (int day = 1; day <= 11; ++day) {
        records.push_back({9 * 744 + (day - 1) * 24});
        labels.append(QString::asprintf("   %02d-10", day));
    }
    EXPECT_EQ(sim_->Requests(), ExpectedRequests(records));
    const std::vector<Row> table = ExpectedTable(records, labels, QStringLiteral("За 10 дн"));
    // Row 0 is the heading and rows 1 to 11 hold the records, so the totals belong in row 12; 11
    // records make 10 days.
    EXPECT_EQ(table[12][0], QStringLiteral("За 10 дн"));
    ExpectTable(table);
    ExpectReadEnded();
}

// An hour counts only once it is over: at 03:30 the last one is hour 2, which gives records 7008
// to 7010 and a total of 2 hours. Likewise at 00:30 on 1 January hour 0 of that day is not yet
// there, so the New Year's Eve read stops at 8904 + 23 = 8927, the last index of the year.
TEST_F(ArchiveReadTest, AReadEndsAtThePresent)
{
    struct Case {
        const char* what;
        bool dayMode;
        QDate start;
        QDateTime now;
        int firstIndex;
        int step;        // between the records' indexes
        int records;
        const char* totals;
    } const cases[] = {
        {"a day read of today at 03:30 ends with hour 2", true, {2014, 10, 14}, {{2014, 10, 14}, {3, 30}}, 7008, 1,
         3, "За 02 ч "},
        {"a month read of this month ends with today", false, {2014, 10, 1}, {{2014, 10, 3}, {12, 0}}, 6696, 24, 3,
         "За 02 дн"},
        // The end test compares whole dates: the archive's index has no year,
        // but the present has one.
        {"a month read from the archive's first day is read whole", false, {2013, 10, 4},
         {{2014, 10, 3}, {12, 0}}, 6768, 24, 32, "За 31 дн"},
        {"a day read of the archive's first day is read whole", true, {2013, 10, 15}, {{2014, 10, 14}, {3, 30}},
         7032, 1, 25, "За 24 ч "},
        {"a day read of New Year's Eve at 00:30 on 1 January ends with its hour 23", true, {2014, 12, 31},
         {{2015, 1, 1}, {0, 30}}, 8904, 1, 24, "За 23 ч "},
        {"a month read of the last month at 00:30 on 1 January ends with 31 December", false, {2014, 12, 1},
         {{2015, 1, 1}, {0, 30}}, 8184, 24, 31, "За 30 дн"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TForm1& form = Start();
        now_ = c.now;
        Read(c.dayMode ? form.ButtonS : form.ButtonM, c.start, 0);
        std::vector<ExpectedRecord> records;
        // A constant step of 24 works even across a month's end here, since October has all its 31
        // days: from 6768, 4 October, record 31 is 7512, 4 November.
        for (int k = 0; k < c.records; ++k)
            records.push_back({c.firstIndex + k * c.step});
        EXPECT_EQ(sim_->Requests(), ExpectedRequests(records));
        // The totals row directly follows the last record, so finding it here also shows that no
        // further row was filled.
        EXPECT_EQ(form.StringGrid1->Cells(0, c.records + 1), QString::fromUtf8(c.totals));
        ExpectReadEnded();
        form_.reset();
    }
}

// With the present in hour 12 of 20 October 2014, a start must lie between 21 October 2013 and
// hour 11 of the present day. Both bounds are tested from just outside, and the upper one from
// inside at the end.
TEST_F(ArchiveReadTest, APeriodOutsideTheArchivesYearIsRefusedAndNothingIsRead)
{
    struct Case {
        const char* what;
        bool dayMode;
        QDate start;
        int hour;
        const char* message;
    } const cases[] = {
        {"a day read from the present hour", true, {2014, 10, 20}, 12,
         "Период ещё не наступил: его начало, 12:59 20.10.2014, позже последнего часа в архиве QLM, "
         "11:59 20.10.2014. Ничего не считано."},
        {"a day read of a later year", true, {2027, 3, 10}, 0,
         "Период ещё не наступил: его начало, 00:59 10.03.2027, позже последнего часа в архиве QLM, "
         "11:59 20.10.2014. Ничего не считано."},
        {"a month read from tomorrow", false, {2014, 10, 21}, 0,
         "Период ещё не наступил: его начало, 00:59 21.10.2014, позже последнего часа в архиве QLM, "
         "11:59 20.10.2014. Ничего не считано."},
        // Its slots hold this year's hours by now.
        {"a month read of the same month a year back", false, {2013, 10, 1}, 0,
         "Архив счётчика хранит только последний год: период должен начинаться не раньше 21.10.2013"},
        {"a day read of the same day a year back, late in the day", true, {2013, 10, 20}, 23,
         "Архив счётчика хранит только последний год: период должен начинаться не раньше 21.10.2013"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TForm1& form = Start();
        ChooseStart(form, c.start, c.hour);
        // The marker goes in between choosing the start and pressing the button; it survives only
        // if the refusal comes before the table is cleared.
        form.SetTableCell(1, 3, QStringLiteral("kept"));
        Press(c.dayMode ? form.ButtonS : form.ButtonM);
        EXPECT_EQ(errors_, QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(sim_->Requests().isEmpty());
        EXPECT_EQ(form.StringGrid1->Cells(1, 3), QStringLiteral("kept"));
        EXPECT_TRUE(form.Shown.read.records.isEmpty());
        ExpectReadEnded(false, false, true); // as the window started
        // The messages pile up in errors_ across cases, and each case expects exactly one, as the
        // read after the loop expects none.
        errors_.clear();
        form_.reset();
    }

    // The hour before the present is in the archive: a read of it runs.
    TForm1& form = Start();
    Read(form.ButtonS, {2014, 10, 20}, 11);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    // Hour 11 of 20 October is 7008 + 6 * 24 + 11 = 7163; hour 12 is not over, so the read is a
    // single record.
    EXPECT_EQ(sim_->Requests(), ExpectedRequests(Hours(7163, 1)));
}

TEST_F(ArchiveReadTest, TheReverseDirectionAsksForqAndt)
{
    TForm1& form = Start();
    form.RadioButton2->setChecked(true);
    // At 04:10 hours 0 to 3 are over, which keeps the read to four records and a total of 3 hours.
    now_ = QDateTime(QDate(2014, 10, 14), QTime(4, 10));
    Read(form.ButtonS, {2014, 10, 14}, 0);
    const std::vector<ExpectedRecord> records = Hours(7008, 4);
    EXPECT_EQ(sim_->Requests(), ExpectedRequests(records, false));
    ExpectTable(ExpectedTable(records, DayLabels(4), QStringLiteral("За 03 ч "), false));
    ExpectReadEnded();
}

TEST_F(ArchiveReadTest, OneReadAtATime)
{
    TForm1& form = Start();
    // At exactly 02:00 hour 1 has just ended, so records 7008 and 7009 are due, and the second
    // serves to inspect the window in mid-read.
    now_ = QDateTime(QDate(2014, 10, 14), QTime(2, 0));
    // Pressed again while it connects, under its old caption, the button
    // starts no second read.
    sim_->OnRequest(MeterSim::ValueRequestOf('N'), [&] {
        ASSERT_EQ(form.ButtonS->text(), QStringLiteral("За сутки"));
        form.ButtonS->click();
    });
    // While records are read only "Стоп" is usable.
    bool checked = false;
    // The flag proves that this callback ran; without it the checks inside could be skipped
    // unnoticed.
    sim_->OnRequest(MeterSim::ArchiveRequestOf(7009), [&] {
        checked = true;
        EXPECT_TRUE(form.Engine().Reader().Reading());
        EXPECT_TRUE(form.ButtonS->isEnabled());
        EXPECT_EQ(form.ButtonS->text(), QStringLiteral("Стоп"));
        const std::initializer_list<QWidget*> locked{
            form.ButtonM, form.Button1, form.Button2, form.btnConnect, form.btnDisconnect, form.cbPort,
            form.telefon, form.e_Nomer, form.UpDown1, form.DateTimePicker1, form.god, form.UpDown2, form.mes12,
            form.UpDown3, form.den31, form.UpDown4, form.cas_poyas, form.UpDown5, form.RadioButton1,
            form.RadioButton2};
        for (QWidget* control : locked)
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    });
    Read(form.ButtonS, {2014, 10, 14}, 0);
    EXPECT_TRUE(checked);
    // The log must match exactly, so a second read started by the early click would show up as
    // extra requests.
    EXPECT_EQ(sim_->Requests(), ExpectedRequests(Hours(7008, 2)));
    ExpectReadEnded();
}
