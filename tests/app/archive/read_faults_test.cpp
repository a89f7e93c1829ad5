// Archive reads when the meter or the line falls short: a silent meter,
// records missing, a port that vanishes or cannot be opened.

#include "protocol/exchange_tries.h"
#include "own_port.h"
#include "protocol/line_delay.h"
#include "protocol/silence_diagnosis.h"
#include "read_fixture.h"

#include <QTimer>

namespace {

class ReadFaultsTest : public ReadFixture {
protected:
    // A short read before the one under test, so that nothing of it may
    // show in the next read's bases and totals.
    void EarlierRead()
    {
        now_ = QDateTime(QDate(2014, 10, 14), QTime(2, 30));
        Read(form_->ButtonS, {2014, 10, 14}, 0);
        ASSERT_EQ(form_->StringGrid1->Cells(0, 3), QStringLiteral("За 01 ч "));
    }
};

} // namespace

TEST_F(ReadFaultsTest, AMeterThatNeverAnswersEndsTheReadAtItsIdentificationSayingWhatTheLineSaw)
{
    TForm1& form = Start();
    EarlierRead();
    sim_->SetSilent(true);
    now_ = QDateTime(QDate(2014, 10, 20), QTime(12, 0));
    Read(form.ButtonS, {2014, 10, 14}, 0);
    EXPECT_EQ(errors_, QStringList{SilentMeterText(LineHeard::Nothing)});
    // The serial number's three tries, and no record asked.
    EXPECT_EQ(sim_->Requests(), QList<QByteArray>(3, QByteArray("\x80\xFA" "N")));
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("QLM не соединился"));
    // The earlier read's rows are gone, as from any read that never reached its records.
    EXPECT_TRUE(form.Shown.read.records.isEmpty());
    for (int row = 1; row < form.StringGrid1->RowCount(); ++row)
        for (int column = 0; column < 6; ++column)
            EXPECT_EQ(form.StringGrid1->Cells(column, row), QString()) << column << "," << row;
    ExpectReadEnded();
}

// Bytes on the line that are no answer (a meter at another speed, replies
// cut short) are told apart from a silent line.
TEST_F(ReadFaultsTest, BytesThatAreNoAnswerAreToldFromASilentLine)
{
    const struct {
        const char* what;
        std::function<void(MeterSim&)> spoil;
    } cases[] = {
        {"bytes but never the meter's number",
         [](MeterSim& sim) {
             sim.SetSilent(true);
             sim.OnRequest(MeterSim::ValueRequestOf('N'), [&sim] { sim.SendUnasked(QByteArray("\xF8\x00\xF8", 3)); });
         }},
        // Not even the serial number is answered whole.
        {"every answer of 5 characters", [](MeterSim& sim) { sim.SetShortReplies(5); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TForm1& form = Start();
        c.spoil(*sim_);
        now_ = QDateTime(QDate(2014, 10, 20), QTime(12, 0));
        Read(form.ButtonS, {2014, 10, 14}, 0);
        EXPECT_EQ(errors_, QStringList{SilentMeterText(LineHeard::NotAnAnswer)});
        EXPECT_EQ(sim_->Requests(), QList<QByteArray>(3, QByteArray("\x80\xFA" "N")));
        EXPECT_EQ(form.nomerqlm->text(), QStringLiteral("0000"));
        ExpectReadEnded();
        errors_.clear();
        form_.reset();
    }
}

// A line that never falls quiet (another device babbling on it) cannot
// carry a reply that can be told from its noise: one message ends the read.
TEST_F(ReadFaultsTest, ALineThatNeverFallsQuietEndsTheReadWithOneMessage)
{
    TForm1& form = Start();
    sim_->SetSilent(true);
    QObject::connect(form.Timer_error, &QTimer::timeout, &form, [this] { sim_->SendUnasked("\x55"); });
    now_ = QDateTime(QDate(2014, 10, 20), QTime(12, 0));
    Read(form.ButtonS, {2014, 10, 14}, 0);
    EXPECT_EQ(errors_, QStringList{LineNoiseMessage()});
    // The serial number's tries, then the line was to be emptied before the
    // first record.
    EXPECT_EQ(sim_->Requests(), QList<QByteArray>(3, QByteArray("\x80\xFA" "N")));
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("QLM не соединился"));
    ExpectReadEnded();
}

TEST_F(ReadFaultsTest, MissingRecordsLeaveTheirRowsAndTheFirstAnsweringRecordIsTheBase)
{
    TForm1& form = Start();
    EarlierRead();
    sim_->SetMissingRecords({7008, 7011, 7012});
    now_ = QDateTime(QDate(2014, 10, 14), QTime(6, 30)); // hours 0 to 5
    Read(form.ButtonS, {2014, 10, 14}, 0);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();

    // Record 1 is the base with a zero period; record 5's period runs from
    // record 2, across the two missing hours, so the totals cover hours 1 to
    // 5. A missing hour is tried three times, the next one once: the meter
    // counts as silent until it answers.
    const std::vector<ExpectedRecord> records{{7008, false, RecordValues::None, 3}, {7009}, {7010},
                                              {7011, false, RecordValues::None, 3}, {7012, false}, {7013}};
    EXPECT_EQ(sim_->Requests(), ExpectedRequests(records));
    ExpectTable(ExpectedTable(records, DayLabels(6), QStringLiteral("За 04 ч ")));
    EXPECT_EQ(form.StringGrid1->Cells(5, 2), QStringLiteral("0"));
    EXPECT_EQ(form.StringGrid1->Cells(1, 4), QString()); // a missing record shows no number
    EXPECT_EQ(form.e_DATA->text(), QStringLiteral("05:14-10"));
    ExpectReadEnded();
}

TEST_F(ReadFaultsTest, ThePortVanishingMidReadEndsTheReadAndEverythingIsUsableAgain)
{
    TForm1& form = Start();
    sim_->OnRequest(MeterSim::ArchiveRequestOf(7011), [this] { sim_->ClosePeer(); });
    Read(form.ButtonS, {2014, 10, 14}, 0);
    // What happened and what the table kept, the port's error on a line of its own.
    ASSERT_EQ(errors_.size(), 1);
    const QStringList said = errors_[0].split(QLatin1Char('\n'));
    ASSERT_EQ(said.size(), 2) << errors_[0].toStdString();
    EXPECT_EQ(said[0], QStringLiteral("Связь со счётчиком потеряна: прочитано 3 записи из 25"));
    EXPECT_TRUE(said[1].startsWith(QStringLiteral("Ошибка "))) << said[1].toStdString();

    // Records 0 to 2 read; record 3 labelled and positioned, then the line
    // was gone. The totals of records 0 to 2 stand below record 3, as a stop
    // after record 2 would have left them.
    const std::vector<ExpectedRecord> records{{7008}, {7009}, {7010}, {7011, false}};
    EXPECT_EQ(sim_->Requests(), ExpectedRequests(records));
    ExpectTable(ExpectedTable(records, DayLabels(4), QStringLiteral("За 02 ч ")));
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("COM_порт закрыт"));
    EXPECT_EQ(form.Shown.read.toText, QStringLiteral("03:59 14-10")); // this read's own end, for its rows
    EXPECT_EQ(form.e_DATA->text(), QStringLiteral(" "));
    ExpectReadEnded(false, false, false);

    // Another meter on another port: a new read reconnects and works.
    sim_ = std::make_unique<MeterSim>(1);
    form.cbPort->setEditText(OwnPortPath(sim_->PortPath()));
    errors_.clear();
    now_ = QDateTime(QDate(2014, 10, 14), QTime(2, 30));
    Read(form.ButtonS, {2014, 10, 14}, 0);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_EQ(sim_->Requests(), ExpectedRequests(Hours(7008, 2)));
    ExpectTable(ExpectedTable(Hours(7008, 2), DayLabels(2), QStringLiteral("За 01 ч ")));
    ExpectReadEnded();
}

TEST_F(ReadFaultsTest, APortThatCannotBeOpenedEndsThePressBeforeTheRead)
{
    TForm1& form = Start();
    form.cbPort->setEditText(Folder() + QStringLiteral("/no-such-port"));
    ChooseStart(form, {2014, 10, 14}, 0);
    form.SetTableCell(1, 3, QStringLiteral("12.345"));
    Press(form.ButtonS);
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].startsWith(QStringLiteral("Попытка открыть несуществующий COM-порт")));
    EXPECT_TRUE(sim_->Requests().isEmpty());
    EXPECT_EQ(form.StringGrid1->Cells(2, 0), QStringLiteral("V\u0447\u0430\u0441.\u043c3"));
    EXPECT_EQ(form.StringGrid1->Cells(1, 3), QString()); // cleared for the read
    // No read ran: the period texts are still those of the last read (none).
    EXPECT_EQ(form.Shown.read.fromText, QString());
    EXPECT_EQ(form.Shown.read.toText, QString());
    ExpectReadEnded(false, false);
}

TEST_F(ReadFaultsTest, TheReadKeepsEachRecordsPlaceAndWhichOfItsRequestsWereAnswered)
{
    TForm1& form = Start();
    sim_->SetMissingRecords({7031}); // hour 23 of 14 October
    // Record 4 (hour 1 of the 15th) gets no answer to its volume; its time still comes.
    sim_->OnRequest(MeterSim::ArchiveRequestOf(7033), [this] { sim_->SetSilentFrom(1); }, MeterSim::When::AfterAnswer);
    sim_->OnRequest(MeterSim::ValueRequestOf('T'), [this] { sim_->SetSilentFrom(0); });
    now_ = QDateTime(QDate(2014, 10, 15), QTime(22, 30));
    Read(form.ButtonS, {2014, 10, 14}, 22); // hours 22 to 24 of the 14th, then 0 to 21 of the 15th
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();

    ASSERT_EQ(form.Shown.read.records.size(), 25);
    struct Expected {
        int record;
        QDate date;
        int hour;
        bool positioned, volume, time;
    };
    const Expected expected[] = {
        {0, {2014, 10, 14}, 22, true, true, true},  {1, {2014, 10, 14}, 23, false, false, false},
        {2, {2014, 10, 14}, 24, true, true, true},  {3, {2014, 10, 15}, 0, true, true, true},
        {4, {2014, 10, 15}, 1, true, false, true},  {24, {2014, 10, 15}, 21, true, true, true},
    };
    for (const Expected& e : expected) {
        const ReadRecord& record = form.Shown.read.records[e.record];
        EXPECT_EQ(record.date, e.date) << e.record;
        EXPECT_EQ(record.hour, e.hour) << e.record;
        EXPECT_EQ(record.positioned, e.positioned) << e.record;
        EXPECT_EQ(record.volumeAnswered, e.volume) << e.record;
        EXPECT_EQ(record.timeAnswered, e.time) << e.record;
        EXPECT_EQ(record.Answered(), e.positioned && e.volume && e.time) << e.record;
    }

    // A change of the period clears the table, and the records with it.
    form.UpDown5->Click(true);
    EXPECT_TRUE(form.Shown.read.records.isEmpty());
}
