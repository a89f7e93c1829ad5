// The meter's line vanishes (the adapter pulled) while the window is
// connected and idle: the window must not go on looking connected, and the
// next flow's message box comes from the real window.

#include "window_on_sim.h"

#include <QApplication>
#include <QMessageBox>

namespace {

class LostLineTest : public WindowOnSim {
protected:
    // Answers the first message box the window shows while `flow` runs,
    // as a user reads it and presses OK; gives its text.
    QString AnswerMessageBox(const std::function<void()>& flow)
    {
        QString text;
        QTimer answer;
        answer.setInterval(0);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            text = box->text();
            answer.stop();
            box->button(QMessageBox::Ok)->click();
        });
        answer.start();
        flow();
        return text;
    }

    void ExpectAsAfterDisconnect(const char* when)
    {
        SCOPED_TRACE(when);
        TForm1& form = *form_;
        EXPECT_FALSE(form.BComPort1->Connected());
        EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("COM_порт закрыт"));
        EXPECT_EQ(form.e_DATA->text(), QStringLiteral(" "));
        EXPECT_TRUE(form.btnConnect->isEnabled());
        EXPECT_TRUE(form.cbPort->isEnabled());
        EXPECT_FALSE(form.btnDisconnect->isEnabled());
        EXPECT_FALSE(form.e_Nomer->isEnabled());
        EXPECT_FALSE(form.Gate().Held());
    }
};

TEST_F(LostLineTest, TheWindowShowsTheLineClosedAndViewingGivesTheRealMessageBox)
{
    TForm1& form = StartWindow();
    EarlierRead();
    ASSERT_TRUE(form.BComPort1->Connected());
    ASSERT_TRUE(form.btnDisconnect->isEnabled());
    form.ShowErrorMessage = nullptr; // the real message box from here on

    sim_->ClosePeer();
    // Noticed while nothing runs: the line's failure closes the port.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.BComPort1->Connected(); }, 10000));
    ExpectAsAfterDisconnect("when the line went");

    const QString shown = AnswerMessageBox([&] { form.Button1->click(); });
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Попытка открыть несуществующий COM-порт"))) << shown.toStdString();
    ExpectAsAfterDisconnect("after the message box");
    // The current readings got no further than the failed open.
    EXPECT_TRUE(form.Button1->isEnabled());
    EXPECT_EQ(form.Edit1->text(), QString());
}

} // namespace
