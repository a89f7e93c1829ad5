/*
 * Checks what a FlowLock does to a real TForm1 while it is in scope and once it is gone. The
 * fixture lists the guarded controls and snapshots their enabled states, so tests can compare the
 * form before, during and after a lock. Locks sit in inner blocks because the destructor does the
 * release: checks after the closing brace see the form as the flow leaves it. Enable changes made
 * meanwhile go through SetEnabled, which may hold them back until then.
 */
#include "form_fixture.h"
#include "qlm_error.h"
#include "widgets/date_picker.h"
#include "widgets/up_down.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

class FlowLockTest : public FormFixture {
protected:
    // The list is kept by hand, so a new control that can start a flow is covered only once it is
    // added here.
    QList<QWidget*> Guarded() const
    {
        TForm1& f = *form_;
        return std::initializer_list<QWidget*>{f.telefon, f.cbPort,  f.btnConnect, f.btnDisconnect, f.e_Nomer, f.UpDown1, f.DateTimePicker1,
                f.god,     f.UpDown2, f.mes12,      f.UpDown3,       f.den31,   f.UpDown4, f.cas_poyas,
                f.UpDown5, f.RadioButton1, f.RadioButton2, f.ButtonM, f.ButtonS, f.Button1, f.Button2};
    }
    // Keyed by object name: two controls sharing a name would collapse into one entry and hide a
    // difference.
    QMap<QString, bool> States() const
    {
        QMap<QString, bool> states;
        for (QWidget* control : Guarded())
            states.insert(control->objectName(), control->isEnabled());
        return states;
    }
};

} // namespace

TEST_F(FlowLockTest, HoldingDisablesEveryControlThatStartsAFlowButTheFlowsOwn)
{
    TForm1& form = StartForm();
    form.ButtonM->setEnabled(true);
    const auto before = States();
    {
        FlowLock flow(form.Gate(), form.ButtonM);
        for (QWidget* control : Guarded())
            EXPECT_EQ(control->isEnabled(), control == form.ButtonM) << control->objectName().toStdString();
        EXPECT_TRUE(form.Edit1->isEnabled());      // not a flow control
        EXPECT_TRUE(form.printerall->isEnabled()); // choosing a printer talks to no meter
    }
    EXPECT_EQ(States(), before);
}

TEST_F(FlowLockTest, ErrorReleasesTheLockBeforeItIsShown)
{
    TForm1& form = StartForm();
    const auto before = States();
    // Starts as true so that the test fails if no message is shown at all.
    bool disabledWhenShown = true;
    form.ShowErrorMessage = [&](const QString&) { disabledWhenShown = !form.btnConnect->isEnabled(); };
    // Unwinding destroys the lock before Guard can handle the error, hence btnConnect is already
    // enabled when the message appears.
    form.Guard([&] {
        FlowLock flow(form.Gate());
        throw QlmError(QStringLiteral("Ошибка чтения из порта"));
    });
    EXPECT_FALSE(disabledWhenShown);
    EXPECT_EQ(States(), before);
}

TEST_F(FlowLockTest, EnablesAskedForWhileHeldApplyAtRelease)
{
    TForm1& form = StartForm();
    ASSERT_FALSE(form.ButtonS->isEnabled());
    {
        FlowLock flow(form.Gate());
        form.SetEnabled(form.ButtonS, true);   // a period recompute inside the flow
        // The lock has already disabled btnConnect, so this request shows only after release,
        // where it stands instead of the earlier state coming back.
        form.SetEnabled(form.btnConnect, false); // the flow's own end state
        form.SetEnabled(form.Edit1, false);    // not guarded: applies at once
        EXPECT_FALSE(form.ButtonS->isEnabled());
        EXPECT_FALSE(form.Edit1->isEnabled());
        EXPECT_TRUE(form.Gate().WantsEnabled(form.ButtonS));
        {
            FlowLock nested(form.Gate()); // a read's reconnect
            form.SetEnabled(form.e_Nomer, true);
        }
        EXPECT_FALSE(form.e_Nomer->isEnabled()); // the outer flow still holds it
    }
    EXPECT_TRUE(form.ButtonS->isEnabled());
    EXPECT_FALSE(form.btnConnect->isEnabled());
    EXPECT_TRUE(form.e_Nomer->isEnabled());
    EXPECT_TRUE(form.btnDisconnect->isEnabled()); // untouched: as before
}

TEST_F(FlowLockTest, TheFlowsOwnButtonChangesAtOnce)
{
    TForm1& form = StartForm();
    form.ButtonM->setEnabled(true);
    {
        FlowLock flow(form.Gate(), form.ButtonM);
        form.SetEnabled(form.ButtonM, false);
        EXPECT_FALSE(form.ButtonM->isEnabled());
        form.SetEnabled(form.ButtonM, true);
    }
    EXPECT_TRUE(form.ButtonM->isEnabled());
}

TEST_F(FlowLockTest, KeyboardFocusWaitsOnTheWindowAndComesBack)
{
    TForm1& form = StartForm();
    form.show();
    form.activateWindow();
    // Focus is reported only for an active window, hence the wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.e_Nomer->setEnabled(true);
    form.e_Nomer->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), form.e_Nomer);
    {
        FlowLock flow(form.Gate());
        // Not handed on to the next control, where keystrokes would change it.
        EXPECT_EQ(QApplication::focusWidget(), &form);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    }
    EXPECT_EQ(QApplication::focusWidget(), form.e_Nomer);
    // The typed 7 reached neither field: both keep their starting text.
    EXPECT_EQ(form.e_Nomer->text(), QStringLiteral("1"));
    EXPECT_EQ(form.cas_poyas->text(), QStringLiteral("0"));
}

TEST_F(FlowLockTest, ObserversHearTheOutermostTakeAndReleaseOnly)
{
    TForm1& form = StartForm();
    QList<bool> heard;
    form.Gate().OnHeldChanged([&heard](bool held) { heard.append(held); });
    {
        FlowLock outer(form.Gate());
        FlowLock inner(form.Gate()); // a read that reconnects
    }
    // If nested locks were reported too, the list would be true, true, false, false.
    EXPECT_EQ(heard, (QList<bool>{true, false}));
}
