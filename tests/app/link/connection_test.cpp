// Connecting, dialling, identifying, changing the address and disconnecting,
// through the real window against the simulated meter on a pseudo-terminal.

#include "meter_engine.h"
#include "own_port.h"
#include "meter_link.h"
#include "bcomport.h"
#include "call_clock.h"
#include "form_fixture.h"
#include "loopback_converter.h"
#include "meter_sim.h"
#include "reply_wait_setting.h"
#include "requests_taken.h"
#include "scope_guard.h"
#include "widgets/up_down.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <optional>
#include <string_view>

namespace {

// Runs connects, dials, address changes and disconnects by clicking the real window's controls,
// then checks what the window shows against the requests a simulated meter received. Start makes
// the simulator first, then the window pointed at its port; a click returns once its flow has run,
// so the checks can follow it directly. The window and the list of error messages come from the
// fixture and are shared by a whole test. A test that loops over cases therefore drops the window
// at the end of each pass, and clears the messages where a case produces some, before Start
// replaces the simulator.
class ConnectionTest : public FormFixture {
protected:
    // The address is the one the simulated meter answers to, not the one in the window's box. With
    // Start(7) the window still asks for address 1 and gets no answer until the box is changed.
    // The returned reference is valid only until form_ is reset.
    TForm1& Start(int simAddress = 1)
    {
        // The simulator has to exist before the port box is filled, since its path is known only
        // then. Assigning here destroys the simulator of a previous case, so that case's window
        // must already be gone.
        sim_ = std::make_unique<MeterSim>(simAddress);
        TForm1& form = StartForm();
        form.cbPort->setEditText(OwnPortPath(sim_->PortPath()));
        return form;
    }

    // The modem's dial wait is 2000 ticks; a 1 ms tick keeps the tests short.
    // The simulator answers within the same pass of the event loop, so the
    // answers land whatever the tick.
    void FastTicks() { form_->Timer_error->setInterval(1); }

    // Serial-number requests received, by the address byte they carried.
    QList<int> SerialRequestAddresses() const
    {
        // Other requests are skipped, so the list counts identification attempts, repeats
        // included, in the order received. Address 1 travels as 0x80: 128 - 127 = 1. The cast to
        // quint8 comes first because a signed char would read that byte as -128 and give -255.
        QList<int> addresses;
        for (const QByteArray& request : sim_->Requests())
            if (request.size() == 3 && request.at(1) == '\xFA' && request.at(2) == 'N')
                addresses.append(quint8(request.at(0)) - 127);
        return addresses;
    }

    struct Controls {
        bool connect, port, disconnect, address;
        QString status;
    };
    Controls State() const
    {
        TForm1& f = *form_;
        return {f.btnConnect->isEnabled(), f.cbPort->isEnabled(), f.btnDisconnect->isEnabled(),
                f.e_Nomer->isEnabled(), f.e1_DATA->text()};
    }

    // Set by Start, or directly by the tests that put a converter in between. Tests that never
    // reach a meter leave it null, so they must not call the helpers that read its requests.
    std::unique_ptr<MeterSim> sim_;
};

// The flags stand in the same order as the columns of StateTable: line open, then connect button,
// port box, disconnect button, address box. The line is compared apart from the controls because
// they don't imply each other: after start-up the disconnect button is enabled with the line
// closed. The checks are EXPECTs, so one wrong control doesn't hide the others. Messages are not
// looked at; the caller checks errors_ itself.
void ExpectState(const char* what, bool lineOpen, bool connect, bool port, bool disconnect, bool address,
                 const QString& status, TForm1& form)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(form.BComPort1->Connected(), lineOpen);
    EXPECT_EQ(form.btnConnect->isEnabled(), connect);
    EXPECT_EQ(form.cbPort->isEnabled(), port);
    EXPECT_EQ(form.btnDisconnect->isEnabled(), disconnect);
    EXPECT_EQ(form.e_Nomer->isEnabled(), address);
    EXPECT_EQ(form.e1_DATA->text(), status);
}

} // namespace

TEST_F(ConnectionTest, DirectLineIdentifiesTheMeter)
{
    TForm1& form = Start();
    // The half is what makes this value useful: rounding to even would give 1234. The box pads to
    // five places, hence the leading blank in " 1235" and the three blanks before the diameter's
    // 50.
    sim_->Values().serialNumber = 1234.5; // rounds half away from zero
    sim_->Values().diameter = 50;
    form.btnConnect->click();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("QLM соединился"));
    EXPECT_EQ(form.nomerqlm->text(), QStringLiteral(" 1235"));
    EXPECT_EQ(form.diameter->text(), QStringLiteral("   50"));
    EXPECT_EQ(form.e_DATA->text(), QStringLiteral("QLM с архивом"));
    // The literals are split after the hex escapes because an escape takes in every hex digit that
    // follows: "\xFA7" would be read as one number too big for a char. Comparing the whole list
    // also proves that nothing was asked twice and nothing came before the serial number.
    EXPECT_EQ(form.Engine().ReplyWaitTicks(), 10);
    // Serial number, diameter, archive state: the exact bytes on the line.
    EXPECT_EQ(sim_->Requests(), (QList<QByteArray>{QByteArray("\x80\xFA" "N"), QByteArray("\x80\xFA" "7"),
                                                   QByteArray("\x80\xF5" "0000")}));
}

TEST_F(ConnectionTest, NumbersWiderThanFiveAreNotCut)
{
    TForm1& form = Start();
    // Five is a minimum width: shorter numbers are padded to it, while these seven digits must
    // come through whole.
    sim_->Values().serialNumber = 1234567;
    form.btnConnect->click();
    EXPECT_EQ(form.nomerqlm->text(), QStringLiteral("1234567"));
}

TEST_F(ConnectionTest, WhatTheIdentificationShowsWhenTheMeterFallsShort)
{
    // The request counts follow from the three tries. A silent meter costs 3 for the serial
    // number, after which nothing more is asked. Without an archive it is 1 + 1 + 3 = 5, the last
    // three being tries for the archive state. A state other than 0 is still an answer, so the
    // count stays at 3 and only the archive box is left empty.
    struct Case {
        const char* what;
        std::function<void(MeterSim&)> fault;
        const char* status;
        const char* serial;
        const char* archive;
        int requests;
    } const cases[] = {
        // An unanswered request is tried three times.
        {"silent meter", [](MeterSim& sim) { sim.SetSilent(true); }, "QLM не соединился", "0000", " ", 3},
        {"no archive", [](MeterSim& sim) { sim.SetNoArchive(true); }, "QLM соединился", "12345", "QLM без архива", 5},
        {"archive state not 0", [](MeterSim& sim) { sim.Values().archiveState = 3; }, "QLM соединился", "12345", "",
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TForm1& form = Start();
        // The fault is set before the first click, so it applies from the first request on.
        c.fault(*sim_);
        form.btnConnect->click();
        EXPECT_EQ(form.e1_DATA->text(), QString::fromUtf8(c.status));
        EXPECT_EQ(form.nomerqlm->text(), QString::fromUtf8(c.serial));
        EXPECT_EQ(form.e_DATA->text(), QString::fromUtf8(c.archive));
        EXPECT_EQ(sim_->Requests().size(), c.requests);
        // The controls are those of a connected window even when the meter was silent, because the
        // line did open. The status is passed as the window's own text, as it was compared with
        // the expected one above.
        ExpectState("connected", true, false, false, true, true, form.e1_DATA->text(), form);
        // A meter that did not answer: the message says what the line saw.
        const QStringList said = c.status == std::string_view("QLM не соединился")
                                     ? QStringList{SilentMeterText(LineHeard::Nothing)}
                                     : QStringList{};
        EXPECT_EQ(errors_, said);
        form_.reset();
        errors_.clear();
    }
}

// After a meter with its serial number, diameter and archive, another
// identification at which the meter falls short must show nothing of it.
TEST_F(ConnectionTest, AnIdentificationThatFallsShortShowsNothingOfTheMeterBefore)
{
    // The two ways to identify again differ in more than the trigger: Connect closes and reopens
    // the line and reports a failure as a message, AddressChange stays on the open line and
    // reports it in the status alone.
    enum class Again { Connect, AddressChange };
    struct Case {
        const char* what;
        Again again;
        std::function<void(MeterSim&)> fault;
        const char* status;
        const char* serial;
        const char* diameter;
        const char* archive;
    } const cases[] = {
        {"serial number no number, connect", Again::Connect, [](MeterSim& sim) { sim.OverrideField('N', "20a02.0"); },
         "QLM не соединился", "0000", " ", " "},
        {"serial number no number, address change", Again::AddressChange,
         [](MeterSim& sim) { sim.OverrideField('N', "12a45678"); }, "QLM не соединился", "0000", " ", " "},
        {"serial number unanswered, connect", Again::Connect, [](MeterSim& sim) { sim.SetSilent(true); },
         "QLM не соединился", "0000", " ", " "},
        {"serial number unanswered, address change", Again::AddressChange, [](MeterSim& sim) { sim.SetSilent(true); },
         "QLM не соединился", "0000", " ", " "},
        {"diameter unanswered, connect", Again::Connect,
         [](MeterSim& sim) {
             // A new serial number shows that the box was filled by the second identification and
             // not left over from 20001. Silence starts when a diameter request arrives and ends
             // once its answer would have gone out, so each try for the diameter fails while the
             // archive request after it is answered. The callbacks refer to the simulator owned by
             // sim_, which outlives the case.
             sim.Values().serialNumber = 777;
             sim.OnRequest(MeterSim::ValueRequestOf('7'), [&sim] { sim.SetSilent(true); });
             sim.OnRequest(MeterSim::ValueRequestOf('7'), [&sim] { sim.SetSilent(false); }, MeterSim::When::AfterAnswer);
         },
         "QLM соединился", "  777", " ", "QLM с архивом"},
        {"diameter no number, address change", Again::AddressChange,
         [](MeterSim& sim) {
             // Here the diameter is answered, but with text that is no number. The result must be
             // the same as for no answer: a blank diameter, with the serial number and the archive
             // still shown.
             sim.Values().serialNumber = 777;
             sim.OverrideField('7', "  5x.0");
         },
         "QLM соединился", "  777", " ", "QLM с архивом"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TForm1& form = Start();
        sim_->Values().serialNumber = 20001;
        sim_->Values().diameter = 80;
        form.btnConnect->click();
        // These are ASSERTs because the case means nothing unless all three boxes held values that
        // could be left over.
        ASSERT_EQ(form.nomerqlm->text(), QStringLiteral("20001"));
        ASSERT_EQ(form.diameter->text(), QStringLiteral("   80"));
        ASSERT_EQ(form.e_DATA->text(), QStringLiteral("QLM с архивом"));
        c.fault(*sim_);
        if (c.again == Again::Connect) {
            form.btnDisconnect->click();
            form.btnConnect->click();
        } else {
            // "01" differs from "1" as text, so the box reports a change, yet it gives the same
            // address and the same meter is asked again. Setting "1" would change nothing and
            // start no identification.
            form.e_Nomer->setText(QStringLiteral("01")); // the same meter, typed anew
        }
        // A connect to a meter that gave no serial number says what the line
        // saw; an address change only shows it in the status.
        QStringList said;
        // The expected message is chosen by the word "unanswered" in the case's name, so renaming
        // a case can change what is expected of it. Silence gives LineHeard::Nothing; a serial
        // number such as "20a02.0" did arrive and gives LineHeard::NotAnAnswer. The string_view on
        // one side makes the comparison go by characters and not by pointers.
        if (c.again == Again::Connect && c.status == std::string_view("QLM не соединился"))
            said.append(SilentMeterText(std::string_view(c.what).find("unanswered") != std::string_view::npos
                                                ? LineHeard::Nothing
                                                : LineHeard::NotAnAnswer));
        EXPECT_EQ(errors_, said);
        EXPECT_EQ(form.e1_DATA->text(), QString::fromUtf8(c.status));
        EXPECT_EQ(form.nomerqlm->text(), QString::fromUtf8(c.serial));
        EXPECT_EQ(form.diameter->text(), QString::fromUtf8(c.diameter));
        EXPECT_EQ(form.e_DATA->text(), QString::fromUtf8(c.archive));
        // The spinner is not among the controls ExpectState looks at, so its return after a failed
        // identification is checked here.
        EXPECT_TRUE(form.UpDown1->isEnabled());
        ExpectState("connected", true, false, false, true, true, form.e1_DATA->text(), form);
        form_.reset();
        errors_.clear();
    }
}

TEST_F(ConnectionTest, APortThatCannotBeOpenedChangesNothing)
{
    TForm1& form = StartForm();
    // A name inside the test's own folder, so no real device of the machine can answer to it.
    form.cbPort->setEditText(Folder() + QStringLiteral("/no-such-port"));
    form.btnConnect->click();
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].startsWith(QStringLiteral("Попытка открыть несуществующий COM-порт")));
    // The wait stays at the 10 ticks of a direct line: a failed opening must leave no trace in the
    // engine either.
    EXPECT_EQ(form.Engine().ReplyWaitTicks(), 10);
    ExpectState("after start-up", false, true, true, true, false, QStringLiteral("COM_порт закрыт"), form);
}

TEST_F(ConnectionTest, ATcpLineInThePortBoxReachesTheMeterBehindAConverter)
{
    // The converter needs the simulator's path, so Start can't be used here: it would point the
    // window straight at that port. The path is now window, TCP socket, converter, simulated
    // meter.
    sim_ = std::make_unique<MeterSim>(1);
    LoopbackConverter converter(sim_->PortPath());
    TForm1& form = StartForm();
    const QString line = QStringLiteral("tcp://127.0.0.1:%1").arg(converter.Port());
    form.cbPort->setEditText(line);
    form.btnConnect->click();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("QLM соединился"));
    EXPECT_EQ(form.nomerqlm->text(), QStringLiteral("12345"));
    // The port keeps the typed text, scheme included, as its name. The count of accepted
    // connections then proves that the identification used a single TCP connection, without a
    // trial one before it.
    EXPECT_EQ(form.BComPort1->Name(), line);
    EXPECT_EQ(converter.Accepted(), 1);
    form.btnDisconnect->click();
    EXPECT_FALSE(form.BComPort1->Connected());
}

// A connection the window holds between flows is closed after the idle
// minutes of a modem call, without a modem's commands, and the next connect
// opens it anew.
TEST_F(ConnectionTest, AnIdleTcpConnectionIsClosedQuietlyAndTheNextConnectOpensItAnew)
{
    sim_ = std::make_unique<MeterSim>(1);
    LoopbackConverter converter(sim_->PortPath());
    QSettings settings(QSettings::UserScope, QStringLiteral("qlm-stat"), QStringLiteral("qlm-stat"));
    // Removes the stored setting however the test ends, a failed ASSERT included, so the short
    // idle time can't reach later tests. It is declared after settings and therefore runs while
    // settings still exists.
    ScopeExit forget([&settings] { settings.remove(IdleHangUpKey); });
    settings.setValue(IdleHangUpKey, 0.001); // 60 ms from the end of a flow
    TForm1& form = StartForm();
    form.cbPort->setEditText(QStringLiteral("tcp://127.0.0.1:%1").arg(converter.Port()));
    form.btnConnect->click();
    ASSERT_EQ(form.e1_DATA->text(), QStringLiteral("QLM соединился"));

    // The closing comes from a timer and not from a click, so the event loop has to run. The wait
    // ends as soon as the line is closed; ten seconds is only the limit for a slow machine.
    ASSERT_TRUE(QTest::qWaitFor([&form] { return !form.BComPort1->Connected(); }, 10000));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    for (const QByteArray& request : sim_->Requests())
        EXPECT_FALSE(request.contains("+++") || request.contains("ATH")) << request.toStdString();
    // The idle close leaves the controls as a disconnect by hand does, with connect enabled and
    // disconnect disabled, but the status gives the reason and the configured minutes. The serial
    // number goes back to "0000", so no value of the closed connection stays in view.
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("соединение закрыто: простой 0.001 мин"));
    EXPECT_EQ(form.nomerqlm->text(), QStringLiteral("0000"));
    EXPECT_TRUE(form.btnConnect->isEnabled());
    EXPECT_TRUE(form.cbPort->isEnabled());
    EXPECT_FALSE(form.btnDisconnect->isEnabled());

    form.btnConnect->click();
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("QLM соединился"));
    // One connection before the idle close and one after it: the second click opened a new socket.
    EXPECT_EQ(converter.Accepted(), 2);
}

TEST_F(ConnectionTest, ATcpLineThatRefusesSaysWhereAndWhy)
{
    quint16 closed = 0;
    {
        // Port 0 lets the system choose a free port. The probe is closed at the end of the block,
        // which leaves a port number with nobody listening, so the connect is refused at once and
        // doesn't run into a timeout.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closed = probe.serverPort();
    }
    TForm1& form = StartForm();
    form.cbPort->setEditText(QStringLiteral("tcp://127.0.0.1:%1").arg(closed));
    form.btnConnect->click();
    ASSERT_EQ(errors_.size(), 1);
    // Only the start of the message is compared, as the reason after the address is worded by the
    // system or by Qt.
    EXPECT_TRUE(errors_[0].startsWith(QStringLiteral("Не удалось подключиться к 127.0.0.1:%1").arg(closed)))
        << errors_[0].toStdString();
    ExpectState("after the refusal", false, true, true, true, false, QStringLiteral("COM_порт закрыт"), form);
}

TEST_F(ConnectionTest, TheDialCarriesTheNumberAndNothingElse)
{
    // What is dialled is built from the digits: blanks, brackets and hyphens drop out, so "8 (916)
    // 123-45-67" becomes 89161234567. The byte arrays are compared whole, so a stray byte before
    // the closing carriage return would fail the case.
    struct Case {
        const char* telephone;
        QByteArray dial;
    } const cases[] = {
        {"812345678901", QByteArray("ATDT812345678901\r")}, // 12 characters
        {"81234567890", QByteArray("ATDT81234567890\r")},   // 11: no zero byte in twelfth place
        {"12345", QByteArray("ATDT12345\r")},
        {"8 (916) 123-45-67 Иванов", QByteArray("ATDT89161234567\r")}, // the note is never sent
        {"101;ATZ", QByteArray("ATDT101\r")},                        // nor anything after ";"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.telephone);
        TForm1& form = Start();
        FastTicks();
        sim_->SetModem(true);
        form.telefon->setEditText(QString::fromUtf8(c.telephone));
        form.btnConnect->click();
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
        // An ASSERT, because first() on an empty list is undefined.
        ASSERT_FALSE(sim_->Requests().isEmpty());
        EXPECT_EQ(sim_->Requests().first(), c.dial);
        // The meter's three requests follow; no other modem command.
        EXPECT_EQ(sim_->Requests().size(), 4);
        EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("на связи 00:00"));
        // A dialled link gets 150 ticks for each reply where a direct line gets 10, which is 900
        // ms against 60 ms at the usual 6 ms tick.
        EXPECT_EQ(form.Engine().ReplyWaitTicks(), 150);
        form_.reset();
    }
}

// One message, nothing written, the line not even opened.
TEST_F(ConnectionTest, ATextThatCannotBeDialledIsRefusedBeforeTheLineOpens)
{
    const QString signs = QStringLiteral(" не набирается (набираются цифры и + * # , W P T)");
    // The message names the first character that can't be dialled: in "101 2nd floor" the blank
    // and the 2 pass and the "n" is reported. Two cases guard against narrowing to bytes before
    // the check: U+010D would become 0x0D, a carriage return that ends the dial and starts a
    // second command, and U+0430 would become 0x30, the digit 0. The mode texts count only when
    // they match exactly; otherwise they are treated as telephone numbers.
    struct Case {
        const char* what;
        QString telephone;
        QString message;
    } const cases[] = {
        {"a letter in the number", QStringLiteral("101 2nd floor"),
         QStringLiteral("\"101 2nd floor\" не является номером телефона: знак \"n\"") + signs},
        {"a character whose low byte is CR", QStringLiteral("101\u010DATZ"),
         QStringLiteral("\"101\u010DATZ\" не является номером телефона: знак \"\u010D\"") + signs},
        {"a Cyrillic letter whose low byte is a digit", QStringLiteral("10\u0430"),
         QStringLiteral("\"10\u0430\" не является номером телефона: знак \"\u0430\"") + signs},
        {"16 digits", QStringLiteral("1234567890123456"),
         QStringLiteral("\"1234567890123456\" не является номером телефона: модем набирает не больше 12 знаков")},
        {"nothing", QString(), QStringLiteral("Не указан номер телефона модема")},
        {"a mode text with a capital", QStringLiteral("Нет модема"),
         QStringLiteral("\"Нет модема\" не является номером телефона: знак \"Н\"") + signs},
        {"a mode text with a trailing blank", QStringLiteral("нет модема "),
         QStringLiteral("\"нет модема\" не является номером телефона: знак \"н\"") + signs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TForm1& form = Start();
        FastTicks();
        sim_->SetModem(true);
        // Taken before the click, so the test shows that a refusal doesn't switch the engine to
        // the modem's longer wait.
        const int waitTicks = form.Engine().ReplyWaitTicks();
        form.telefon->setEditText(c.telephone);
        form.btnConnect->click();
        ASSERT_EQ(errors_.size(), 1);
        EXPECT_EQ(errors_[0], c.message);
        EXPECT_EQ(RequestsTaken(*sim_), QList<QByteArray>());
        EXPECT_EQ(form.Engine().ReplyWaitTicks(), waitTicks);
        // The box keeps the text exactly as typed, the trailing blank included, although the
        // message quotes it without that blank.
        EXPECT_EQ(form.telefon->currentText(), c.telephone);
        ExpectState("after start-up", false, true, true, true, false, QStringLiteral("COM_порт закрыт"), form);
        errors_.clear();
        form_.reset();
    }
}

TEST_F(ConnectionTest, ModemThatAnswersConnects)
{
    TForm1& form = Start();
    FastTicks();
    sim_->SetModem(true);
    QStringList statuses;
    // The steps follow each other within one click, so only a listener can see the passing texts.
    // The signal comes on a change of text, so writing the same status twice would add one entry.
    QObject::connect(form.e1_DATA, &QLineEdit::textChanged, [&](const QString& text) { statuses.append(text); });
    form.telefon->setEditText(QStringLiteral("89001234567"));
    form.btnConnect->click();
    // Once the connect is over, the status tells the call and its time.
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("модем соединяется"), QStringLiteral("модем соединился"),
                                     QStringLiteral("QLM соединился"), QStringLiteral("на связи 00:00")}));
    EXPECT_EQ(form.Engine().ReplyWaitTicks(), 150);
    // Only the word and the blank after it are compared; whatever the modem adds behind them is
    // left open.
    EXPECT_EQ(form.Link().LastDial().said.left(8), QByteArray("CONNECT "));
    EXPECT_EQ(form.nomerqlm->text(), QStringLiteral("12345"));
    ExpectState("connected", true, false, false, true, true, QStringLiteral("на связи 00:00"), form);
}

TEST_F(ConnectionTest, ModemThatDoesNotAnswerLeavesTheLineOpenWithoutIdentifying)
{
    // A delay of -1 means that the modem never answers. The second case sends the dial command
    // back as an echo, and those bytes must not be taken for the modem's answer.
    struct Case {
        const char* what;
        int delayMs;
        bool echo;
    } const cases[] = {
        {"never connects", -1, false},
        {"never connects, echoing the dial", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TForm1& form = Start();
        FastTicks();
        sim_->SetModem(true);
        sim_->SetDialDelay(c.delayMs);
        sim_->SetEcho(c.echo);
        form.telefon->setEditText(QStringLiteral("89001234567"));
        form.btnConnect->click();
        // The line stays open, so disconnect is enabled and connect is not. The address box stays
        // disabled, unlike after a connect to a silent meter, because no identification was
        // attempted.
        ExpectState("modem did not answer", true, false, false, true, false, QStringLiteral("модем не соединился"),
                    form);
        EXPECT_EQ(sim_->Requests().size(), 1); // the dial only
        // The wait for replies is still that of a direct line; the 150 ticks come only with a
        // modem that has connected.
        EXPECT_EQ(form.Engine().ReplyWaitTicks(), 10);
        EXPECT_TRUE(errors_.isEmpty());
        form_.reset();
    }
}

// The simulated modem is paced by the program's own ticks, so the figures
// hold whatever the tick's length and the machine's load.
TEST_F(ConnectionTest, TheDialWaitsTwoThousandTicksForTheModem)
{
    // The two answers lie 400 ticks to either side of the limit of 2000, so the limit is bracketed
    // without depending on the exact tick at which the wait ends.
    struct Case {
        const char* what;
        int answerAfterTicks;
        const char* status;
    } const cases[] = {
        {"the modem answers at 80 % of the wait", 1600, "на связи 00:00"},
        {"the modem answers at 120 % of the wait", 2400, "модем не соединился"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TForm1& form = Start();
        FastTicks();
        sim_->SetModem(true);
        // The simulator's own timing is switched off; the tick counter below decides when the
        // modem answers.
        sim_->SetDialDelay(-1);
        int ticks = 0;
        std::optional<int> dialledAt;
        // Counts the same timer the program waits by. The difference equals the figure on one tick
        // only, so the modem answers once. In the 2400 case the program gives up first and the
        // answer is never sent. With the form as context, the connection ends with the window,
        // before the counters it refers to go out of scope.
        QObject::connect(form.Timer_error, &QTimer::timeout, &form, [&] {
            ++ticks;
            if (dialledAt && ticks - *dialledAt == c.answerAfterTicks)
                sim_->AnswerDial();
        });
        sim_->OnRequest([](const QByteArray& request) { return request.startsWith("ATDT"); },
                        [&] { dialledAt = ticks; });
        form.telefon->setEditText(QStringLiteral("89001234567"));
        form.btnConnect->click();
        // Without a dial seen by the simulator no answer could be timed, and the late case would
        // pass for the wrong reason.
        ASSERT_TRUE(dialledAt);
        EXPECT_EQ(form.e1_DATA->text(), QString::fromUtf8(c.status));
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
        form_.reset();
    }
}

TEST_F(ConnectionTest, DisconnectKeepsTheLineQuietTwoHundredTicksBetweenEscapeAndHangUp)
{
    // A Hayes modem takes "+++" as an escape only when the line is quiet around it, by default for
    // a second. FastTicks would shrink the pause to 200 ms, so it is not used here.
    TForm1& form = Start(); // the real 6 ms tick: 200 ticks are 1.2 s
    form.btnConnect->click();
    int ticks = 0;
    QObject::connect(form.Timer_error, &QTimer::timeout, &form, [&] { ++ticks; });
    std::optional<int> escapeAt, hangUpAt;
    sim_->OnRequest(QByteArray("+++"), [&] { escapeAt = ticks; });
    sim_->OnRequest(QByteArray("ATH\r"), [&] { hangUpAt = ticks; });
    form.btnDisconnect->click();
    // The simulator may read the hang-up only after the click has returned, so the test waits for
    // it. Both ASSERTs come before the subtraction because an empty optional must not be
    // dereferenced.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hangUpAt.has_value(); }, 5000));
    ASSERT_TRUE(escapeAt);
    EXPECT_GE(*hangUpAt - *escapeAt, 200);
}

TEST_F(ConnectionTest, GprsLinksWaitLikeAModemWithoutDialling)
{
    // These texts in the telephone box select a kind of link and are not numbers. The reply wait
    // is the modem's 150 ticks, but only the meter's three requests go out, and the status stays
    // the plain one without a call time.
    for (const char* link : {"модем GPRS(TCP/IP)", "модем GPRS"}) {
        SCOPED_TRACE(link);
        TForm1& form = Start();
        FastTicks();
        sim_->SetModem(false);
        form.telefon->setEditText(QString::fromUtf8(link));
        form.btnConnect->click();
        EXPECT_EQ(form.Engine().ReplyWaitTicks(), 150);
        EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("QLM соединился"));
        EXPECT_EQ(sim_->Requests().size(), 3);
        form_.reset();
    }
}

TEST_F(ConnectionTest, TheUsersSettingRaisesTheReplyWaitForASlowLine)
{
    // The setting is turned into ticks of 6 ms, rounded up, and the larger of that and the link's
    // own wait is used. 250 ms gives 41.7, so 42 ticks on a direct line, but loses to the 150 of
    // GPRS; 1200 ms gives 200 and wins there. 30 ms is 5 ticks and loses to 10.
    struct Case {
        const char* link;
        int settingMs;
        int waitTicks; // of 6 ms
    } const cases[] = {
        {"нет модема", 0, 10},
        {"нет модема", 250, 42},
        {"нет модема", 30, 10},            // never below the link's own
        {"модем GPRS(TCP/IP)", 250, 150},
        {"модем GPRS(TCP/IP)", 1200, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.link) + " " + std::to_string(c.settingMs));
        SetReplyWaitSettingMs(c.settingMs);
        TForm1& form = Start();
        form.telefon->setEditText(QString::fromUtf8(c.link));
        form.btnConnect->click();
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
        EXPECT_EQ(form.Engine().ReplyWaitTicks(), c.waitTicks);
        EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("QLM соединился"));
        form_.reset();
    }
    // The setting lives outside the window and would otherwise carry over into later tests. Zero
    // leaves each link its own wait, as the first row shows.
    SetReplyWaitSettingMs(0);
}

TEST_F(ConnectionTest, SpinnerReleasedOnANewPositionIdentifiesAtTheOldAddressThenTheNew)
{
    TForm1& form = Start();
    form.btnConnect->click();
    // Drops the requests of the connect, so the lists below hold only what the spinner caused.
    sim_->ClearRequests();
    form.UpDown1->Click(true);
    EXPECT_EQ(form.e_Nomer->text(), QStringLiteral("2"));
    // At address 2 nobody answers, three tries: the address-change texts.
    EXPECT_EQ(SerialRequestAddresses(), (QList<int>{1, 2, 2, 2}));
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("QLM не соединился"));
    EXPECT_EQ(form.nomerqlm->text(), QStringLiteral("0000"));
    EXPECT_EQ(form.diameter->text(), QStringLiteral(" "));
    EXPECT_EQ(form.e_DATA->text(), QStringLiteral(" "));
    EXPECT_TRUE(form.UpDown1->isEnabled());
    ExpectState("connected", true, false, false, true, true, QStringLiteral("QLM не соединился"), form);
}

TEST_F(ConnectionTest, SpinnerThatCannotMoveIdentifiesOnce)
{
    TForm1& form = Start();
    form.btnConnect->click();
    sim_->ClearRequests();
    // At the lower end the address can't change, so there is no second identification for a new
    // one. The single request is the one made at the present address.
    form.UpDown1->Click(false); // already at 1
    EXPECT_EQ(SerialRequestAddresses(), (QList<int>{1}));
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("QLM соединился"));
}

TEST_F(ConnectionTest, AddressChangeAtAMeterWithAnArchiveAsksForTheDiameterTwice)
{
    // The meter answers at 7 while the box still reads 1, so the first connect finds nobody and
    // the address change has to do the whole identification.
    TForm1& form = Start(7);
    form.btnConnect->click(); // address 1: nobody
    sim_->ClearRequests();
    form.e_Nomer->setText(QStringLiteral("7"));
    // Address 7 travels as 7 + 127 = 134, or 0x86. The second diameter request comes after the
    // archive state, so the order in this list matters as well as its length.
    EXPECT_EQ(sim_->Requests(), (QList<QByteArray>{QByteArray("\x86\xFA" "N"), QByteArray("\x86\xFA" "7"),
                                                   QByteArray("\x86\xF5" "0000"), QByteArray("\x86\xFA" "7")}));
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("QLM соединился"));
    EXPECT_EQ(form.e_DATA->text(), QStringLiteral("QLM с архивом"));
    EXPECT_TRUE(form.UpDown1->isEnabled());
}

TEST_F(ConnectionTest, EmptyingTheAddressIdentifiesAddressOneTwice)
{
    TForm1& form = Start();
    form.btnConnect->click();
    sim_->ClearRequests();
    // Emptying the box and filling it with "1" again are two changes of its text, and each brings
    // an identification. Both go to address 1: no request is built from the empty text, and no
    // conversion error is shown.
    form.e_Nomer->clear();
    EXPECT_EQ(form.e_Nomer->text(), QStringLiteral("1"));
    EXPECT_EQ(SerialRequestAddresses(), (QList<int>{1, 1}));
    EXPECT_TRUE(form.UpDown1->isEnabled());
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(ConnectionTest, AnAddressThatIsNoNumberGivesTheConversionErrorAndTheSpinnerBack)
{
    TForm1& form = Start();
    form.btnConnect->click();
    sim_->ClearRequests();
    form.e_Nomer->setText(QStringLiteral("1x"));
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].contains(QStringLiteral("1x")));
    // The text fails to convert before anything is written, so the meter sees no request and the
    // status of the last good identification stays.
    EXPECT_TRUE(sim_->Requests().isEmpty());
    EXPECT_TRUE(form.UpDown1->isEnabled());
    ExpectState("connected", true, false, false, true, true, QStringLiteral("QLM соединился"), form);
}

TEST_F(ConnectionTest, DisconnectHangsUpAndClosesTheLine)
{
    TForm1& form = Start();
    form.btnConnect->click();
    sim_->ClearRequests();
    form.btnDisconnect->click();
    // The line closes right after the hang-up is written: the modem still gets it.
    EXPECT_EQ(RequestsTaken(*sim_), (QList<QByteArray>{QByteArray("+++"), QByteArray("ATH\r")}));
    // Differs from the state after start-up in one control: the disconnect button is now disabled.
    // The line was a direct one, so the escape and the hang-up are sent whatever the link.
    ExpectState("after disconnecting", false, true, true, false, false, QStringLiteral("COM_порт закрыт"), form);
    EXPECT_EQ(form.e_DATA->text(), QStringLiteral(" "));
}

TEST_F(ConnectionTest, DisconnectWithTheLineClosedChangesNothing)
{
    TForm1& form = StartForm();
    // The button is enabled after start-up although no line is open, so this click is within a
    // user's reach. The first write fails, one message appears, and the button stays enabled.
    form.btnDisconnect->click();
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].startsWith(QStringLiteral("Ошибка записи в порт")));
    ExpectState("after start-up", false, true, true, true, false, QStringLiteral("COM_порт закрыт"), form);
}

TEST_F(ConnectionTest, StateTable)
{
    // Each row: how the window gets there, then the line and the controls.
    struct Row {
        const char* state;
        std::function<void(TForm1&, MeterSim&)> reach;
        bool lineOpen, connect, port, disconnect, address;
        const char* status;
    } const rows[] = {
        {"after start-up", [](TForm1&, MeterSim&) {}, false, true, true, true, false, "COM_порт закрыт"},
        {"modem did not answer",
         [](TForm1& f, MeterSim& sim) {
             sim.SetModem(true);
             sim.SetDialDelay(-1);
             f.telefon->setEditText(QStringLiteral("89001234567"));
             f.btnConnect->click();
         },
         true, false, false, true, false, "модем не соединился"},
        {"connected", [](TForm1& f, MeterSim&) { f.btnConnect->click(); }, true, false, false, true, true,
         "QLM соединился"},
        {"connected, meter silent",
         [](TForm1& f, MeterSim& sim) {
             sim.SetSilent(true);
             f.btnConnect->click();
         },
         true, false, false, true, true, "QLM не соединился"},
        {"after disconnecting",
         [](TForm1& f, MeterSim&) {
             f.btnConnect->click();
             f.btnDisconnect->click();
         },
         false, true, true, false, false, "COM_порт закрыт"},
        {"spinner from after disconnecting",
         [](TForm1& f, MeterSim&) {
             f.btnConnect->click();
             f.btnDisconnect->click();
             f.UpDown1->Click(false);
         },
         true, false, false, true, true, "QLM соединился"},
        {"spinner from modem did not answer",
         [](TForm1& f, MeterSim& sim) {
             sim.SetModem(true);
             sim.SetDialDelay(-1);
             f.telefon->setEditText(QStringLiteral("89001234567"));
             f.btnConnect->click();
             sim.SetDialDelay(0);
             f.UpDown1->Click(false);
         },
         true, false, false, true, true, "на связи 00:00"},
    };
    for (const Row& row : rows) {
        TForm1& form = Start();
        FastTicks();
        row.reach(form, *sim_);
        ExpectState(row.state, row.lineOpen, row.connect, row.port, row.disconnect, row.address,
                    QString::fromUtf8(row.status), form);
        // Only the row with the silent meter expects a message; the modem that did not answer is
        // reported in the status alone.
        const QStringList said = row.status == std::string_view("QLM не соединился")
                                     ? QStringList{SilentMeterText(LineHeard::Nothing)}
                                     : QStringList{};
        EXPECT_EQ(errors_, said) << row.state;
        errors_.clear();
        form_.reset();
    }
}

TEST_F(ConnectionTest, ControlsAreLockedWhileConnecting)
{
    TForm1& form = Start();
    QMap<QString, bool> during;
    // Runs while the connect waits for its first answer, which is the only time the locked
    // controls can be seen: they are released before the click returns. The list's type is spelled
    // out because the controls are of different classes and have only QWidget in common.
    sim_->OnRequest(MeterSim::ValueRequestOf('N'), [&] {
        for (QWidget* control : std::initializer_list<QWidget*>{form.telefon, form.cbPort, form.btnConnect,
                                                                 form.btnDisconnect, form.e_Nomer, form.UpDown1,
                                                                 form.ButtonM, form.ButtonS, form.Button1,
                                                                 form.Button2})
            during.insert(control->objectName(), control->isEnabled());
    });
    form.btnConnect->click();
    // Had the callback never run, the loop below would check nothing and pass.
    ASSERT_FALSE(during.isEmpty());
    for (auto it = during.cbegin(); it != during.cend(); ++it)
        EXPECT_FALSE(it.value()) << it.key().toStdString();
    EXPECT_TRUE(form.Button1->isEnabled());
    EXPECT_TRUE(form.UpDown1->isEnabled());
}
