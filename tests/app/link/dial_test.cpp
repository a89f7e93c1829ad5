// The modem dial ends on the modem's answer, and Disconnect cancels it; a
// read that reconnects through the modem can be stopped while it dials.

#include "meter_engine.h"
#include "meter_link.h"
#include "read_fixture.h"
#include "requests_taken.h"
#include "tick_paced_replies.h"

#include <QTest>
#include <QTimer>

namespace {

// These texts must match what the window writes into e1_DATA character for character. DialTicks
// also searches for the first one, so a changed wording there fails the tick checks too.
const QString Dialling = QStringLiteral("модем соединяется");
const QString Connected = QStringLiteral("модем соединился");
const QString NotConnected = QStringLiteral("модем не соединился");

// Records what the window shows during a dial, measured in ticks of its own Timer_error rather
// than in wall time, so a limit such as 2000 ticks can be checked at whatever interval a test
// sets.
class DialTest : public ReadFixture {
protected:
    // The window and a simulated modem; every text of e1_DATA is noted with
    // the tick at which it appeared.
    TForm1& StartModem(int dialDelayMs)
    {
        TForm1& form = Start();
        sim_->SetModem(true);
        // The tests pass 1000 or 300 for an answer after that many milliseconds, 0 for one at
        // once, and -1 for a modem that stays silent.
        sim_->SetDialDelay(dialDelayMs);
        form.telefon->setEditText(QStringLiteral("89001234567"));
        // The form is the context object of both connections, so they end with it and a test may
        // destroy the window and start another. ticks_ is not reset then; only differences between
        // ticks are compared.
        QObject::connect(form.Timer_error, &QTimer::timeout, &form, [this] { ++ticks_; });
        // textChanged fires only when the text differs from the one before, so a status written
        // twice in a row gives one entry. Both lists grow together and share their indexes.
        QObject::connect(form.e1_DATA, &QLineEdit::textChanged, &form, [this](const QString& text) {
            statuses_.append(text);
            statusTicks_.append(ticks_);
        });
        return form;
    }

    // Ticks from the dial to the status that followed it.
    int DialTicks() const
    {
        // Finds the first dial only. With statuses {Dialling, Connected} noted at ticks 3 and 173,
        // the result is 170.
        const qsizetype dial = statuses_.indexOf(Dialling);
        EXPECT_GE(dial, 0);
        EXPECT_LT(dial + 1, statuses_.size());
        // A failed EXPECT does not leave the function, so this guard keeps the indexing below
        // within the lists. The -1 would pass an upper limit, but the test has already failed by
        // then.
        if (dial < 0 || dial + 1 >= statuses_.size())
            return -1;
        return statusTicks_[dial + 1] - statusTicks_[dial];
    }

    // Clicks `button` the way a user does, once the dial is under way.
    void ClickWhileDialling(QAbstractButton* button)
    {
        // Must be called before the click that starts the dial: that click returns only once the
        // dial has ended, so the second click has to be lying in wait.
        sim_->OnRequest(
            [](const QByteArray& request) { return request.startsWith("ATDT"); },
            [this, button] {
                // The timer moves the click out of the simulator's callback and into the event
                // loop that runs while the window dials. With the window as context, the shot is
                // dropped if the window is gone.
                QTimer::singleShot(20, form_.get(), [this, button] {
                    // The state is taken before the click, because the click itself changes it.
                    // The values fill DuringDial by position, so their order must follow the
                    // struct's.
                    duringDial_ = {button->text(), form_->btnDisconnect->isEnabled(), form_->btnConnect->isEnabled(),
                                   form_->cbPort->isEnabled(), form_->e_Nomer->isEnabled(),
                                   form_->Button1->isEnabled()};
                    QTest::mouseClick(button, Qt::LeftButton);
                });
            },
            MeterSim::When::AfterAnswer);
    }

    struct DuringDial {
        QString caption;
        bool disconnect, connect, port, address, readings;
    };
    // Stays empty if the dial was never seen, so tests assert it before they look inside.
    std::optional<DuringDial> duringDial_;
    int ticks_ = 0;
    QStringList statuses_;
    QList<int> statusTicks_;
};

} // namespace

TEST_F(DialTest, AModemThatConnectsAfterOneSecondIsConnectedThen)
{
    TForm1& form = StartModem(1000);
    sim_->SetBaud(9600);
    sim_->SetReplyDelay(5);
    form.btnConnect->click();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_EQ(statuses_, (QStringList{Dialling, Connected, QStringLiteral("QLM соединился"), QStringLiteral("на связи 00:00")}));
    // About 170 ticks of 6 ms, not the 2000 of the whole dial wait.
    EXPECT_LT(DialTicks(), 1000);
    EXPECT_EQ(form.Link().LastDial().said.left(8), QByteArray("CONNECT "));
    EXPECT_EQ(form.nomerqlm->text(), QStringLiteral("12345"));
    // A connected modem raises the wait for an answer to 150 ticks; after a failed dial it is 10.
    EXPECT_EQ(form.Engine().ReplyWaitTicks(), 150);
}

TEST_F(DialTest, AFailureWordEndsTheDialAtOnce)
{
    for (const char* word : {"NO CARRIER", "BUSY", "NO ANSWER", "NO DIALTONE", "ERROR"}) {
        SCOPED_TRACE(word);
        // Without clearing, DialTicks would measure the first word's dial again on each later
        // pass.
        statuses_.clear();
        statusTicks_.clear();
        TForm1& form = StartModem(0);
        sim_->SetDialAnswer(word);
        form.btnConnect->click();
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
        EXPECT_EQ(statuses_, (QStringList{Dialling, NotConnected}));
        EXPECT_LT(DialTicks(), 20);
        EXPECT_EQ(sim_->Requests().size(), 1); // the dial only
        // A failed dial leaves the port open, which is why Disconnect is enabled and Connect is
        // not.
        EXPECT_TRUE(form.BComPort1->Connected());
        EXPECT_TRUE(form.btnDisconnect->isEnabled());
        EXPECT_FALSE(form.btnConnect->isEnabled());
        EXPECT_EQ(form.Engine().ReplyWaitTicks(), 10);
        // The window goes before the next pass builds its own.
        form_.reset();
    }
}

TEST_F(DialTest, ASilentModemStillEndsAfter2000Ticks)
{
    TForm1& form = StartModem(-1);
    // At 1 ms a tick the full wait takes about 2 seconds; at 6 ms it would take about 12.
    form.Timer_error->setInterval(1);
    form.btnConnect->click();
    EXPECT_EQ(statuses_, (QStringList{Dialling, NotConnected}));
    EXPECT_GE(DialTicks(), 2000);
    EXPECT_LT(DialTicks(), 2100);
}

TEST_F(DialTest, DisconnectEndsTheDialAndHangsUp)
{
    TForm1& form = StartModem(-1);
    ClickWhileDialling(form.btnDisconnect);
    form.btnConnect->click();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    ASSERT_TRUE(duringDial_);
    // Disconnect alone is usable while the modem dials.
    EXPECT_TRUE(duringDial_->disconnect);
    EXPECT_FALSE(duringDial_->connect || duringDial_->port || duringDial_->address || duringDial_->readings);
    EXPECT_EQ(RequestsTaken(*sim_), (QList<QByteArray>{QByteArray("ATDT89001234567\r"), QByteArray("+++"),
                                                      QByteArray("ATH\r")}));
    // Ended at the click and the 200 ticks of the escape, not after 2000.
    EXPECT_EQ(statuses_, (QStringList{Dialling, QStringLiteral("COM_порт закрыт")}));
    // At 6 ms a tick the click comes some 4 ticks into the dial, and the escape adds 200: about
    // 204, far below the limit.
    EXPECT_LT(DialTicks(), 1000);
    EXPECT_FALSE(form.BComPort1->Connected());
    EXPECT_TRUE(form.btnConnect->isEnabled());
    EXPECT_TRUE(form.cbPort->isEnabled());
    EXPECT_FALSE(form.btnDisconnect->isEnabled());
    EXPECT_FALSE(form.e_Nomer->isEnabled());
    EXPECT_EQ(form.e_DATA->text(), QStringLiteral(" "));
    EXPECT_FALSE(form.Gate().Held());
}

TEST_F(DialTest, StopWhileAReadDialsEndsTheReadBeforeItsFirstRecord)
{
    // The click comes about 20 ms into the dial, well before the answer at 300 ms. At 1 ms a tick,
    // the 2000 ticks of the dial wait still outlast that answer.
    TForm1& form = StartModem(300);
    form.Timer_error->setInterval(1);
    ClickWhileDialling(form.ButtonM);
    Read(form.ButtonM, {2014, 10, 1}, 0);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    ASSERT_TRUE(duringDial_);
    EXPECT_EQ(duringDial_->caption, QStringLiteral("Стоп"));
    // The dial and the identification run to their end; no record is read.
    EXPECT_EQ(sim_->Requests(), QList<QByteArray>{QByteArray("ATDT89001234567\r")} + IdentificationRequests());
    ExpectTable(ExpectedTable({}, {}, std::nullopt));
    EXPECT_TRUE(form.Shown.read.records.isEmpty());
    // Stop ends the read but not the call, so the status still tells the call's time.
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("на связи 00:00"));
    ExpectReadEnded();
}

TEST_F(DialTest, DisconnectWhileAReadDialsEndsTheReadDisconnected)
{
    TForm1& form = StartModem(-1);
    ClickWhileDialling(form.btnDisconnect);
    Read(form.ButtonS, {2014, 10, 14}, 0);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_EQ(RequestsTaken(*sim_), (QList<QByteArray>{QByteArray("ATDT89001234567\r"), QByteArray("+++"),
                                                      QByteArray("ATH\r")}));
    ExpectTable(ExpectedTable({}, {}, std::nullopt));
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("COM_порт закрыт"));
    EXPECT_FALSE(form.BComPort1->Connected());
    EXPECT_FALSE(form.Engine().Reader().Reading());
    EXPECT_FALSE(form.Gate().Held());
    // The button that started the read has its own caption back in place of the one that stops it.
    EXPECT_EQ(form.ButtonS->text(), QStringLiteral("За сутки"));
    EXPECT_TRUE(form.ButtonS->isEnabled());
    EXPECT_TRUE(form.btnConnect->isEnabled());
    EXPECT_FALSE(form.btnDisconnect->isEnabled());
}

TEST_F(DialTest, AModemThatEchoesItsCommandsConnectsAndTheReadWaitsAsThroughAModem)
{
    TForm1& form = StartModem(0);
    sim_->SetEcho(true);
    // Each answer 20 ticks after its request, on the window's own clock:
    // later than the direct line's 10 ticks, well within the modem's 150.
    const TickPacedReplies late(form, *sim_, 20);
    now_ = QDateTime(QDate(2014, 10, 14), QTime(3, 10)); // hours 0 to 2 are over
    Read(form.ButtonS, {2014, 10, 14}, 0);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_EQ(statuses_, (QStringList{Dialling, Connected, QStringLiteral("QLM соединился"), QStringLiteral("на связи 00:00")}));
    // The window's variable keeps the first 8 characters: here the echo.
    EXPECT_EQ(form.Link().LastDial().said.left(8), QByteArray("ATDT8900"));
    EXPECT_EQ(form.Engine().ReplyWaitTicks(), 150);
    // Three records, 7008 to 7010, for hours 0 to 2. The totals label says 02 because it is one
    // less than the number of records, as 25 records give 24.
    const std::vector<ExpectedRecord> records = Hours(7008, 3);
    EXPECT_EQ(sim_->Requests(), QList<QByteArray>{QByteArray("ATDT89001234567\r")} + ExpectedRequests(records));
    ExpectTable(ExpectedTable(records, DayLabels(3), QStringLiteral("За 02 ч ")));
    ExpectReadEnded();
}

TEST_F(DialTest, AReadOrTheReadingsWithATextThatCannotBeDialledLeaveTheWindowAsItWas)
{
    TForm1& form = Start();
    now_ = QDateTime(QDate(2014, 10, 14), QTime(2, 10));
    // Fills the table and the boxes first, so that the refused starts below have something they
    // could wrongly erase.
    Read(form.ButtonS, {2014, 10, 14}, 0); // over the direct line
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    const auto cells = [&form] {
        std::vector<Row> rows;
        for (int r = 0; r <= 34; ++r) {
            Row row;
            for (int column = 0; column < 6; ++column)
                row.append(form.StringGrid1->Cells(column, r));
            rows.push_back(row);
        }
        return rows;
    };
    const std::vector<Row> table = cells();
    const Row shown{form.e1_DATA->text(), form.e_DATA->text(), form.nomerqlm->text(), form.Edit1->text()};

    // Cut to one byte a character, the text would become 101, a CR and ATZ: a command ended early
    // and a second one after it.
    form.telefon->setEditText(QStringLiteral("101\u010DATZ")); // the low byte of the "č" is CR
    for (QPushButton* button : {form.ButtonS, form.ButtonM, form.Button1}) {
        SCOPED_TRACE(button->objectName().toStdString());
        // Cleared for each button, so the single error counted below is that button's own.
        errors_.clear();
        Press(button);
        ASSERT_EQ(errors_.size(), 1);
        EXPECT_EQ(errors_[0], QStringLiteral("\"101\u010DATZ\" не является номером телефона: знак \"\u010D\" не набирается "
                                             "(набираются цифры и + * # , W P T)"));
        EXPECT_TRUE(sim_->Requests().isEmpty());
        EXPECT_EQ(cells(), table);
        EXPECT_EQ((Row{form.e1_DATA->text(), form.e_DATA->text(), form.nomerqlm->text(), form.Edit1->text()}), shown);
        ExpectReadEnded(); // the line still open, every control usable
    }
}
