// What the user does to the window is what it does: a wheel notch over a
// box without the keyboard chooses nothing, the date the picker shows is the
// date read, and address digits typed while an address change runs are kept
// and identified. Through the whole window against the simulated meter.

#include "protocol/silence_diagnosis.h"
#include "own_port.h"
#include "window_on_sim.h"

#include <memory>

#include <QApplication>
#include <QDateTimeEdit>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <functional>

namespace {

// One notch of the mouse wheel over the right end of `box` (its arrow or
// its step buttons), delivered as the system delivers it: to the widget
// under the pointer, which takes the focus when the wheel gives it, and on
// to its parents while ignored.
void WheelNotch(QWidget* box, bool down = true)
{
    const QPoint inBox(box->width() - 4, box->height() / 2);
    QWidget* target = box->childAt(inBox);
    if (!target)
        target = box;
    const QPointF position = target->mapFrom(box, inBox);
    QWheelEvent event(position, target->mapToGlobal(position), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::sendEvent(target, &event);
}

class InputKeptTest : public WindowOnSim {
protected:
    void ShowActive()
    {
        form_->show();
        QApplication::setActiveWindow(form_.get());
        form_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    }
};

} // namespace

TEST_F(InputKeptTest, AWheelOverABoxWithoutTheKeyboardChoosesNothing)
{
    TForm1& form = StartWindow();
    {
        const QSignalBlocker quiet(form.printerall);
        form.printerall->addItems({QStringLiteral("office"), QStringLiteral("desk")});
    }
    ShowActive();
    form.btnConnect->setFocus();
    QDateTimeEdit* picker = form.DateTimePicker1;
    struct Box {
        const char* name;
        QWidget* box;
        std::function<QString()> value;
    } const boxes[] = {
        {"printerall", form.printerall, [&] { return form.printerall->currentText(); }},
        {"telefon", form.telefon, [&] { return form.telefon->currentText(); }},
        {"cbPort", form.cbPort, [&] { return form.cbPort->currentText(); }},
        {"DateTimePicker1", picker, [&] { return picker->date().toString(); }},
    };
    const QString lpoptions = QDir::home().filePath(QStringLiteral(".cups/lpoptions"));
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.name);
        const QString before = b.value();
        const QDateTime start = form.S.StartDate;
        WheelNotch(b.box);
        WheelNotch(b.box, false);
        WheelNotch(b.box);
        EXPECT_EQ(b.value(), before);
        EXPECT_TRUE(form.btnConnect->hasFocus()) << "the wheel took the focus";
        EXPECT_EQ(form.S.StartDate, start);
    }
    EXPECT_FALSE(QFile::exists(lpoptions));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();

    // In the box the user is typing in, the wheel does what it always did.
    form.telefon->setFocus();
    WheelNotch(form.telefon);
    EXPECT_EQ(form.telefon->currentText(), QStringLiteral("модем GPRS(TCP/IP)"));
}

TEST_F(InputKeptTest, APickerDateChangedByTheKeyboardIsTheDateRead)
{
    TForm1& form = StartWindow();
    now_ = QDateTime(QDate(2014, 10, 20), QTime(12, 30));
    ChooseStart(form, {2014, 10, 14}, 0);
    ShowActive();
    form.DateTimePicker1->setFocus();
    QTest::keyClick(form.DateTimePicker1, Qt::Key_Up);
    const QDate shown = form.DateTimePicker1->Date();
    ASSERT_NE(shown, QDate(2014, 10, 14)); // a day, a month or a year on
    EXPECT_EQ(form.god->text(), QString::number(shown.year()));
    EXPECT_EQ(form.mes12->text(), QString::number(shown.month()));
    EXPECT_EQ(form.den31->text(), QString::number(shown.day()));
    EXPECT_EQ(form.e_DATA->text(), QStringLiteral("00:") + shown.toString(QStringLiteral("dd-MM")));

    Press(form.ButtonS);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    const int first = (shown.month() - 1) * 744 + (shown.day() - 1) * 24;
    EXPECT_EQ(sim_->Requests(), ExpectedRequests(Hours(first, 25)));
    EXPECT_EQ(form.Shown.read.fromText, QStringLiteral("00:59 ") + shown.toString(QStringLiteral("dd-MM")));
}

TEST_F(InputKeptTest, DigitsTypedDuringAnAddressChangeAreKeptAndIdentified)
{
    TForm1& form = StartWindow();
    sim_->SetAddress(23);
    form.btnConnect->click(); // address 1: nobody answers, and the message says so
    ASSERT_EQ(errors_, QStringList{SilentMeterText(LineHeard::Nothing)});
    errors_.clear();
    ShowActive();
    form.e_Nomer->setFocus();
    form.e_Nomer->selectAll();
    // The "3" comes while the change for "2" waits for its serial number,
    // once: nobody at address 2 answers its three tries.
    auto typed = std::make_shared<int>(0);
    *typed = sim_->OnRequest(QByteArray("\x81\xFA" "N"), [this, &form, typed] {
        sim_->RemoveHook(*typed);
        QTest::keyClick(form.e_Nomer, Qt::Key_3);
    });
    sim_->ClearRequests();
    QTest::keyClick(form.e_Nomer, Qt::Key_2);

    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_EQ(form.e_Nomer->text(), QStringLiteral("23"));
    EXPECT_EQ(form.nomerqlm->text(), QStringLiteral("12345"));
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("QLM соединился"));
    const QList<QByteArray> serialRequests{QByteArray("\x81\xFA" "N"), QByteArray("\x81\xFA" "N"),
                                           QByteArray("\x81\xFA" "N"), QByteArray("\x96\xFA" "N")};
    QList<QByteArray> asked;
    for (const QByteArray& request : sim_->Requests())
        if (request.endsWith("\xFA" "N"))
            asked.append(request);
    EXPECT_EQ(asked, serialRequests);
    EXPECT_EQ(sim_->Requests().last(), QByteArray("\x96\xFA" "7")); // the change for 23 ran to its end
    EXPECT_TRUE(form.UpDown1->isEnabled());
    EXPECT_FALSE(form.Gate().Held());
}

TEST_F(InputKeptTest, ALostLineLeavesTheWindowAsAfterDisconnecting)
{
    TForm1& form = StartWindow();
    form.btnConnect->click();
    ASSERT_EQ(form.e_DATA->text(), QStringLiteral("QLM с архивом"));
    sim_->OnRequest(MeterSim::ValueRequestOf('N'), [this] { sim_->ClosePeer(); });
    form.UpDown1->Click(false); // reconnects; the line goes during the identification
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_FALSE(form.BComPort1->Connected());
    EXPECT_TRUE(form.btnConnect->isEnabled());
    EXPECT_TRUE(form.cbPort->isEnabled());
    EXPECT_FALSE(form.btnDisconnect->isEnabled());
    EXPECT_FALSE(form.e_Nomer->isEnabled());
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("COM_порт закрыт"));
    EXPECT_EQ(form.e_DATA->text(), QStringLiteral(" "));

    // A reconnect to a port that is gone: the same.
    errors_.clear();
    sim_ = std::make_unique<MeterSim>(1);
    form.cbPort->setEditText(OwnPortPath(sim_->PortPath()));
    form.btnConnect->click();
    ASSERT_TRUE(form.btnDisconnect->isEnabled());
    // The readings reconnect on the port box's text, which names no port now.
    form.cbPort->setEditText(Folder() + QStringLiteral("/no-such-port"));
    form.Button1->click();
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].startsWith(QStringLiteral("Попытка открыть несуществующий COM-порт")));
    EXPECT_FALSE(form.btnDisconnect->isEnabled());
    EXPECT_FALSE(form.e_Nomer->isEnabled());
    EXPECT_EQ(form.e_DATA->text(), QStringLiteral(" "));
}
