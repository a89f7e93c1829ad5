// One modem call for all the reads of a visit: a read, the current readings
// and the watch use a call that is up; a call that dropped is hung up and
// dialled once more; an idle call, and the program's end, hang it up.

#include "call_clock.h"
#include "live_watch.h"
#include "read_fixture.h"
#include "watch_window.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

#include <utility>

namespace {

const QByteArray Dial("ATDT89001234567\r");
const QByteArray Escape("+++");
const QByteArray HangUp("ATH\r");

QByteArray Value(char argument)
{
    return QByteArray("\x80\xFA") + argument;
}

QList<QByteArray> ReadingRequests()
{
    return {Value('0'), Value('1'), Value('3'), Value('4'), Value('6')};
}

class OneCallTest : public ReadFixture {
protected:
    void TearDown() override
    {
        QSettings(QSettings::UserScope, QStringLiteral("qlm-stat"), QStringLiteral("qlm-stat")).remove(IdleHangUpKey);
        ReadFixture::TearDown();
    }

    // The window and a modem that connects at once. The dial waits 2000
    // ticks and every exchange 150: a 1 ms tick changes no outcome here.
    TForm1& StartModem()
    {
        TForm1& form = Start();
        form.Timer_error->setInterval(1);
        sim_->SetModem(true);
        sim_->SetDialDelay(0);
        form.telefon->setEditText(QStringLiteral("89001234567"));
        now_ = QDateTime(QDate(2014, 10, 14), QTime(12, 0));
        // Counted however often the test clears the simulator's log.
        sim_->OnRequest([](const QByteArray& request) { return request.startsWith("ATDT"); }, [this] { ++dials_; });
        sim_->OnRequest(Escape, [this] { ++escapes_; });
        return form;
    }

    void Connect()
    {
        form_->btnConnect->click();
        // Between flows the status tells the call and its time.
        ASSERT_EQ(form_->e1_DATA->text(), QStringLiteral("на связи 00:00"));
        ASSERT_TRUE(form_->CallUp());
    }

    bool WaitForRequest(const QByteArray& request) const
    {
        return QTest::qWaitFor([&] { return sim_->Requests().contains(request); }, 10000);
    }

    void SetIdleMinutes(double minutes) const
    {
        QSettings(QSettings::UserScope, QStringLiteral("qlm-stat"), QStringLiteral("qlm-stat")).setValue(IdleHangUpKey, minutes);
    }

    int dials_ = 0;
    int escapes_ = 0;
    int flowRequests_ = 0;
};

} // namespace

TEST_F(OneCallTest, ConnectTheReadsAndTheReadingsDialOnce)
{
    TForm1& form = StartModem();
    Connect();
    const int session = form.BComPort1->Session();
    Read(form.ButtonS, {2014, 10, 13}, 0);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    ExpectTable(ExpectedTable(Hours(6984, 25), DayLabels(25), QStringLiteral("За 24 ч ")));
    // The day read used the call: the identification, then its records.
    EXPECT_EQ(sim_->Requests(), ExpectedRequests(Hours(6984, 25)));
    Read(form.ButtonM, {2014, 9, 1}, 0);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_EQ(sim_->Requests().mid(0, 3), IdentificationRequests());
    EXPECT_EQ(form.StringGrid1->Cells(0, 32), QStringLiteral("За 30 дн"));
    sim_->ClearRequests();
    form.Button1->click();
    EXPECT_EQ(sim_->Requests(), IdentificationRequests() + ReadingRequests());
    EXPECT_TRUE(form.Edit1->text().isEmpty()); // every reading shown, then the box emptied

    // One dial in all, one opening of the line, no hang-up on the way.
    EXPECT_EQ(dials_, 1);
    EXPECT_EQ(escapes_, 0);
    EXPECT_EQ(form.BComPort1->Session(), session);
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("на связи 00:00"));
    EXPECT_TRUE(form.CallUp());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_F(OneCallTest, ACallThatDroppedIsHungUpAndDialledOnceMore)
{
    TForm1& form = StartModem();
    Connect();
    Read(form.ButtonS, {2014, 10, 13}, 0);
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();

    sim_->DropCall();
    Read(form.ButtonS, {2014, 10, 13}, 0);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    // The modem's NO CARRIER ended the call while the window was idle:
    // nothing goes into it, the read dials at once.
    EXPECT_EQ(sim_->Requests(), (QList<QByteArray>{Dial} + ExpectedRequests(Hours(6984, 25))));
    ExpectTable(ExpectedTable(Hours(6984, 25), DayLabels(25), QStringLiteral("За 24 ч ")));
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("на связи 00:00"));
    EXPECT_TRUE(form.CallUp());
    ExpectReadEnded();
}

// The call drops under a day read as hour 3 is positioned, and again after
// the dial that goes on from there: the read ends "связь прервана" at that
// hour, the hours it never reached show nothing, and the totals row counts
// the hours the answers cover, not the day's.
TEST_F(OneCallTest, ACallDroppedUnderAReadLeavesTheRestEmptyAndTotalsOfWhatWasRead)
{
    TForm1& form = StartModem();
    Connect();
    now_ = QDateTime(QDate(2014, 10, 14), QTime(6, 30)); // hours 0 to 5
    sim_->OnRequest(MeterSim::ArchiveRequestOf(7011), [this] { sim_->DropCall(); });
    Read(form.ButtonS, {2014, 10, 14}, 0);
    EXPECT_EQ(errors_, QStringList{QStringLiteral("связь прервана")});
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("связь прервана"));
    EXPECT_FALSE(form.CallUp());
    std::vector<ExpectedRecord> records = Hours(7008, 4);
    records[3].answered = false;
    ExpectTable(ExpectedTable(records, DayLabels(4), QStringLiteral("За 02 ч ")));
    EXPECT_TRUE(form.StringGrid1->RowShade(4).isValid());
}

// The call drops once under the read: the status says it is dialled again,
// and the read goes on from that hour as one read and one table.
TEST_F(OneCallTest, ACallDroppedOnceUnderAReadIsDialledAgainAndTheReadGoesOn)
{
    TForm1& form = StartModem();
    Connect();
    now_ = QDateTime(QDate(2014, 10, 14), QTime(6, 30)); // hours 0 to 5
    bool dropped = false;
    sim_->OnRequest(MeterSim::ArchiveRequestOf(7011), [this, &dropped] {
        if (!std::exchange(dropped, true))
            sim_->DropCall();
    });
    QStringList statuses;
    QObject::connect(form.e1_DATA, &QLineEdit::textChanged, [&](const QString& text) { statuses.append(text); });
    Read(form.ButtonS, {2014, 10, 14}, 0);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    ExpectTable(ExpectedTable(Hours(7008, 6), DayLabels(6), QStringLiteral("За 05 ч ")));
    EXPECT_EQ(dials_, 2);
    EXPECT_TRUE(statuses.contains(QStringLiteral("связь прервана, звоню снова (1 из 1)"))) << statuses.join(" | ").toStdString();
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("на связи 00:00"));
    EXPECT_TRUE(form.CallUp());
    ExpectReadEnded();
}

TEST_F(OneCallTest, AMeterThatStillDoesNotAnswerAfterTheRedialIsGivenUp)
{
    TForm1& form = StartModem();
    Connect();
    sim_->SetSilent(true);
    sim_->ClearRequests();
    form.Button1->click();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    // The serial number's tries, one hang-up, one dial, the serial number's
    // tries on the new call: then the silent meter gets one try a request.
    EXPECT_EQ(sim_->Requests(), (QList<QByteArray>{Value('N'), Value('N'), Value('N'), Escape, HangUp, Dial, Value('N'), Value('N'), Value('N'), Value('0')}));
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("QLM не соединился"));
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("QLM не соединился"));

    // The meter's last request went unanswered: the next read trusts the
    // call no more and hangs it up before it dials, without asking first.
    sim_->SetSilent(false);
    sim_->ClearRequests();
    Read(form.ButtonS, {2014, 10, 13}, 0);
    EXPECT_EQ(sim_->Requests(), (QList<QByteArray>{Escape, HangUp, Dial} + ExpectedRequests(Hours(6984, 25))));
}

TEST_F(OneCallTest, ARedialThatFailsIsTheOnlyOne)
{
    TForm1& form = StartModem();
    Connect();
    sim_->DropCall();
    sim_->SetDialAnswer("NO CARRIER");
    sim_->ClearRequests();
    form.Button1->click();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    // The dropped call takes no request: the dial comes first.
    EXPECT_EQ(sim_->Requests().mid(0, 1), (QList<QByteArray>{Dial}));
    EXPECT_EQ(dials_, 2); // Connect's and the one more
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("модем не соединился"));
    EXPECT_FALSE(form.CallUp());
}

TEST_F(OneCallTest, AnotherNumberInTheLinkBoxIsDialled)
{
    TForm1& form = StartModem();
    Connect();
    form.telefon->setEditText(QStringLiteral("89007654321"));
    sim_->ClearRequests();
    form.Button1->click();
    // The call to the first number is hung up before the second is dialled.
    EXPECT_EQ(sim_->Requests().mid(0, 3), (QList<QByteArray>{Escape, HangUp, QByteArray("ATDT89007654321\r")}));
}

TEST_F(OneCallTest, DirectAndGprsLinesStillReconnectForEveryRead)
{
    for (const char* link : {"нет модема", "модем GPRS(TCP/IP)", "модем GPRS"}) {
        SCOPED_TRACE(link);
        TForm1& form = Start();
        form.Timer_error->setInterval(1);
        now_ = QDateTime(QDate(2014, 10, 14), QTime(12, 0));
        form.telefon->setEditText(QString::fromUtf8(link));
        form.btnConnect->click();
        const int session = form.BComPort1->Session();
        Read(form.ButtonS, {2014, 10, 13}, 0);
        EXPECT_EQ(form.BComPort1->Session(), session + 1);
        form.Button1->click();
        EXPECT_EQ(form.BComPort1->Session(), session + 2);
        EXPECT_FALSE(form.CallUp());
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
        form_.reset();
    }
}

TEST_F(OneCallTest, TheCallsTimeIsInTheLinkStatusAndItsToolTip)
{
    TForm1& form = StartModem();
    Connect();
    now_ = now_.addSecs(155);
    ASSERT_TRUE(QTest::qWaitFor([&form] { return form.e1_DATA->toolTip() == QStringLiteral("звонок 02:35"); }, 5000))
        << form.e1_DATA->toolTip().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&form] { return form.e1_DATA->text() == QStringLiteral("на связи 02:35"); }, 5000))
        << form.e1_DATA->text().toStdString();
    form.btnDisconnect->click();
    EXPECT_EQ(form.e1_DATA->toolTip(), QString());
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("COM_порт закрыт"));
    EXPECT_EQ(form.CallText(), QString());
    EXPECT_EQ(form.CallStatus(), QString());
}

TEST_F(OneCallTest, AnIdleCallIsHungUpAfterTheSettingsTimeAndSaysWhy)
{
    EXPECT_EQ(IdleHangUpMinutes(), 5.0);
    TForm1& form = StartModem();
    Connect();
    SetIdleMinutes(0.001); // 60 ms, from the end of the next flow
    EXPECT_EQ(IdleHangUpMinutes(), 0.001);
    Read(form.ButtonS, {2014, 10, 13}, 0);
    ASSERT_TRUE(WaitForRequest(HangUp));
    ASSERT_TRUE(QTest::qWaitFor([&form] { return !form.BComPort1->Connected(); }, 10000));
    EXPECT_EQ(sim_->Requests().mid(sim_->Requests().size() - 2), (QList<QByteArray>{Escape, HangUp}));
    // As Disconnect leaves the window, with the reason in the status and
    // nothing of the meter left in its boxes.
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("звонок завершён: простой 0.001 мин"));
    EXPECT_EQ(form.nomerqlm->text(), QStringLiteral("0000"));
    EXPECT_EQ(form.diameter->text(), QStringLiteral(" "));
    EXPECT_EQ(form.e_DATA->text(), QStringLiteral(" "));
    EXPECT_TRUE(form.btnConnect->isEnabled());
    EXPECT_FALSE(form.btnDisconnect->isEnabled());
    EXPECT_FALSE(form.e_Nomer->isEnabled());
    EXPECT_FALSE(form.CallUp());
    // The read in the table is still its meter's, for its report and files.
    EXPECT_EQ(form.TableSerialText(), QStringLiteral("12345"));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

// NO CARRIER while the window is idle: the status says so within the second.
TEST_F(OneCallTest, ACallThatDropsWhileIdleSaysSo)
{
    TForm1& form = StartModem();
    Connect();
    sim_->DropCall();
    ASSERT_TRUE(QTest::qWaitFor([&form] { return form.e1_DATA->text() == QStringLiteral("связь прервана"); }, 10000))
        << form.e1_DATA->text().toStdString();
    EXPECT_FALSE(form.CallUp());
    EXPECT_EQ(form.e1_DATA->toolTip(), QString());
}

TEST_F(OneCallTest, ClosingTheProgramHangsUp)
{
    TForm1& form = StartModem();
    Connect();
    sim_->ClearRequests();
    form.close();
    ASSERT_TRUE(WaitForRequest(HangUp));
    EXPECT_EQ(sim_->Requests(), (QList<QByteArray>{Escape, HangUp}));
    EXPECT_FALSE(form.BComPort1->Connected());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_F(OneCallTest, TheWatchUsesTheCallAndClosingDuringItHangsUpOnceItHasStopped)
{
    TForm1& form = StartModem();
    Connect();
    sim_->ClearRequests();
    auto* watch = form.findChild<LiveWatch*>();
    // The window is closed while the meter is asked for its flow, the third time.
    sim_->OnRequest(MeterSim::ValueRequestOf('4'), [this] {
        if (++flowRequests_ == 3)
            form_->close();
    });
    form.GroupBox6->findChild<QAction*>(QStringLiteral("actionWatch"))->trigger();
    EXPECT_EQ(watch->Window()->findChild<QLabel*>(QStringLiteral("WatchCall"))->text(), QStringLiteral("звонок 00:00"));
    ASSERT_TRUE(WaitForRequest(HangUp));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    // No dial: the identification, two whole cycles, the third up to its
    // flow; then the hang-up.
    const QList<QByteArray> cycle{Value('1'), Value('0'), Value('3'), Value('4'), Value('6')};
    EXPECT_EQ(sim_->Requests(),
              (IdentificationRequests() + cycle + cycle + cycle.mid(0, 4) + QList<QByteArray>{Escape, HangUp}));
    EXPECT_FALSE(watch->Running());
    EXPECT_FALSE(watch->Window()->isVisible());
    EXPECT_FALSE(form.BComPort1->Connected());
}
