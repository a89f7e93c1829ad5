// The current readings, shown one after another, through the real window
// against the simulated meter.

#include "bcomport.h"
#include "own_port.h"
#include "form_fixture.h"
#include "meter_sim.h"
#include "widgets/up_down.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

class CurrentReadingsTest : public FormFixture {
protected:
    TForm1& Start()
    {
        sim_ = std::make_unique<MeterSim>(1);
        TForm1& form = StartForm();
        form.cbPort->setEditText(OwnPortPath(sim_->PortPath()));
        // Every text of Edit1, with the tick at which it appeared.
        QObject::connect(form.Timer_error, &QTimer::timeout, &form, [this] { ++ticks_; });
        QObject::connect(form.Edit1, &QLineEdit::textChanged, &form, [this](const QString& text) {
            shown_.append(text);
            shownAt_.append(ticks_);
        });
        return form;
    }

    QList<QByteArray> ReadingRequests() const
    {
        QList<QByteArray> requests;
        for (const QByteArray& request : sim_->Requests())
            if (request.size() == 3 && request.at(1) == '\xFA' && request.at(2) != 'N' && request.at(2) != '7')
                requests.append(request);
        return requests;
    }

    void ExpectButtons(bool enabled)
    {
        for (QPushButton* button : {form_->ButtonM, form_->ButtonS, form_->Button1, form_->Button2})
            EXPECT_EQ(button->isEnabled(), enabled) << button->objectName().toStdString();
    }

    std::unique_ptr<MeterSim> sim_;
    QStringList shown_;
    QList<int> shownAt_;
    int ticks_ = 0;
};

} // namespace

TEST_F(CurrentReadingsTest, ShowsEachReadingAsReceivedForItsPause)
{
    TForm1& form = Start();
    sim_->OverrideField('0', "  12.345");
    sim_->OverrideField('1', "4321.500");
    sim_->OverrideField('4', "   1.234");
    sim_->OverrideField('6', "   12.50");
    form.Button1->click();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_EQ(shown_, (QStringList{
                          QStringLiteral("V реверс=   12.345 м3"),
                          QStringLiteral("V прямой= 4321.500 м3"),
                          QStringLiteral("\u0422 работы =   123.45 час.мин"),
                          QStringLiteral("Q =    1.234 м3/ч"),
                          QStringLiteral("Q =    12.50 %."),
                          QString(),
                      }));
    // Each text stands for its 200 ticks, plus the next exchange, which ends
    // once the answer is in, and the line's quiet time after it.
    ASSERT_EQ(shownAt_.size(), 6);
    for (int i = 1; i < 5; ++i)
        EXPECT_NEAR(shownAt_[i] - shownAt_[i - 1], 203, 3) << i;
    EXPECT_NEAR(shownAt_[5] - shownAt_[4], 200, 3);
    EXPECT_EQ(ReadingRequests(), (QList<QByteArray>{QByteArray("\x80\xFA" "0"), QByteArray("\x80\xFA" "1"),
                                                    QByteArray("\x80\xFA" "3"), QByteArray("\x80\xFA" "4"),
                                                    QByteArray("\x80\xFA" "6")}));
    ExpectButtons(true);
    EXPECT_TRUE(form.Edit1->text().isEmpty());
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("QLM соединился")); // the reconnect leaves the line open
}

TEST_F(CurrentReadingsTest, AFieldWithASpaceAfterTheNumberIsAnErrorInTheData)
{
    TForm1& form = Start();
    sim_->OverrideField('3', "  123.5 ");
    form.Button1->click();
    ASSERT_EQ(shown_.size(), 6);
    EXPECT_EQ(shown_[2], QStringLiteral("Ошибка в данных - 3"));
    EXPECT_EQ(shown_[3], QStringLiteral("Q =    1.234 м3/ч")); // the run goes on
}

TEST_F(CurrentReadingsTest, AMeterThatStopsAnsweringEndsTheRun)
{
    TForm1& form = Start();
    // Silent from the third reading on (after the reconnect's three requests).
    sim_->OnRequest(MeterSim::ValueRequestOf('3'), [this] { sim_->SetSilent(true); });
    form.Button1->click();
    ASSERT_EQ(shown_.size(), 3);
    EXPECT_TRUE(shown_[1].startsWith(QStringLiteral("V прямой=")));
    // The second reading stood its 200 ticks, then the third was tried three
    // times, a wait each.
    EXPECT_NEAR(shownAt_[2] - shownAt_[1], 230, 3);
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("QLM не соединился"));
    EXPECT_EQ(ReadingRequests().size(), 5);
    ExpectButtons(true);
}

TEST_F(CurrentReadingsTest, ButtonsAreDisabledDuringTheRun)
{
    TForm1& form = Start();
    form.ButtonM->setEnabled(true);
    bool lockedDuring = false;
    sim_->OnRequest(MeterSim::ValueRequestOf('4'), [&] {
        lockedDuring = !form.ButtonM->isEnabled() && !form.ButtonS->isEnabled() && !form.Button1->isEnabled() &&
                       !form.Button2->isEnabled() && !form.btnDisconnect->isEnabled() && !form.e_Nomer->isEnabled();
    });
    form.Button1->click();
    EXPECT_TRUE(lockedDuring);
    ExpectButtons(true);
    EXPECT_TRUE(form.btnDisconnect->isEnabled());
    EXPECT_TRUE(form.e_Nomer->isEnabled());
}

TEST_F(CurrentReadingsTest, ThePortVanishingShowsTheReadErrorAndGivesEveryControlBack)
{
    TForm1& form = Start();
    sim_->OnRequest(MeterSim::ValueRequestOf('3'), [this] { sim_->ClosePeer(); });
    form.Button1->click();
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].startsWith(QStringLiteral("Ошибка чтения из порта"))) << errors_[0].toStdString();
    ExpectButtons(true);
    EXPECT_TRUE(form.UpDown1->isEnabled());
    // The line is gone: the window is as after Disconnect, so another port
    // can be chosen and nothing looks connected to the last meter.
    EXPECT_TRUE(form.btnConnect->isEnabled());
    EXPECT_TRUE(form.cbPort->isEnabled());
    EXPECT_FALSE(form.btnDisconnect->isEnabled());
    EXPECT_FALSE(form.e_Nomer->isEnabled());
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("COM_порт закрыт"));
    EXPECT_EQ(form.e_DATA->text(), QStringLiteral(" "));
    // The window is usable: a new run on a new meter works.
    sim_ = std::make_unique<MeterSim>(1);
    form.cbPort->setEditText(OwnPortPath(sim_->PortPath()));
    errors_.clear();
    form.Button1->click();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_EQ(ReadingRequests().size(), 5);
}
