// "Найти счётчики на линии…" in the window: the scan runs as a flow of the
// window over its line, the dialog lists the meters found, "Стоп" and
// closing the window end it at once, and the meter picked goes into the
// address box and is identified there.

#include "protocol/request_frames.h"
#include "read_fixture.h"
#include "scan_dialog.h"
#include "widgets/up_down.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

namespace {

QByteArray SerialRequestOf(int address)
{
    return SerialNumberRequest(AddressByteOf(address)).bytes;
}

QList<QByteArray> SerialRequests(int from, int to)
{
    QList<QByteArray> requests;
    for (int address = from; address <= to; ++address)
        requests.append(SerialRequestOf(address));
    return requests;
}

class ScanTest : public ReadFixture {
protected:
    QAction* ScanAction() const
    {
        return form_->GroupBox3->findChild<QAction*>(QStringLiteral("actionScanLine"));
    }
    ScanDialog* Dialog() const { return form_->findChild<ScanDialog*>(); }
    QStringList Listed() const
    {
        QStringList texts;
        const auto* list = Dialog()->findChild<QListWidget*>(QStringLiteral("ScanMeters"));
        for (int row = 0; row < list->count(); ++row)
            texts.append(list->item(row)->text());
        return texts;
    }
    QString Status() const { return Dialog()->findChild<QLabel*>(QStringLiteral("ScanStatus"))->text(); }
};

TEST_F(ScanTest, ListsTheMetersAndThePickedOneIsIdentifiedInTheAddressBox)
{
    TForm1& form = Start();
    sim_->SetBus({1, 3, 9});
    ASSERT_TRUE(ScanAction());
    ASSERT_TRUE(ScanAction()->isEnabled());
    // Halfway, the window is held as by any flow.
    bool held = false;
    sim_->OnRequest(SerialRequestOf(16), [&] {
        held = form.Gate().Held() && !form.btnConnect->isEnabled() && !form.ButtonM->isEnabled()
               && !form.e_Nomer->isEnabled() && !ScanAction()->isEnabled();
    });
    ScanAction()->trigger();
    EXPECT_TRUE(held);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    ASSERT_TRUE(Dialog());
    EXPECT_TRUE(Dialog()->isVisible());
    EXPECT_EQ(Listed(), (QStringList{"Адрес 1: № 20001, диаметр 50 мм", "Адрес 3: № 20003, диаметр 50 мм",
                                     "Адрес 9: № 20009, диаметр 50 мм"}));
    EXPECT_EQ(Status(), QStringLiteral("Найдено счётчиков: 3. Выберите счётчик для поля адреса"));
    // The meter at the address in the box, as the scan heard it.
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("QLM соединился"));
    EXPECT_EQ(form.nomerqlm->text(), QStringLiteral("20001"));
    EXPECT_EQ(form.diameter->text(), QStringLiteral("   50"));
    EXPECT_FALSE(form.Gate().Held());
    EXPECT_TRUE(ScanAction()->isEnabled());
    EXPECT_FALSE(Dialog()->findChild<QPushButton*>(QStringLiteral("ScanStop"))->isEnabled());
    // The line is up for the meters, as after Connect.
    EXPECT_TRUE(form.BComPort1->Connected());
    EXPECT_TRUE(form.e_Nomer->isEnabled());
    EXPECT_FALSE(form.btnConnect->isEnabled());

    sim_->ClearRequests();
    Dialog()->findChild<QListWidget*>(QStringLiteral("ScanMeters"))->setCurrentRow(2);
    Dialog()->findChild<QPushButton*>(QStringLiteral("ScanChoose"))->click();
    EXPECT_FALSE(Dialog()->isVisible());
    EXPECT_EQ(form.e_Nomer->text(), QStringLiteral("9"));
    EXPECT_EQ(form.UpDown1->Position(), 9);
    EXPECT_EQ(form.nomerqlm->text(), QStringLiteral("20009"));
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("QLM соединился"));
    ASSERT_FALSE(sim_->Requests().isEmpty());
    EXPECT_EQ(sim_->Requests().first(), SerialRequestOf(9));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_F(ScanTest, StopEndsTheScanAtOnceWithTheMetersFoundSoFar)
{
    TForm1& form = Start();
    sim_->SetBus({3, 12});
    sim_->OnRequest(SerialRequestOf(10),
                    [this] { Dialog()->findChild<QPushButton*>(QStringLiteral("ScanStop"))->click(); });
    ScanAction()->trigger();
    EXPECT_EQ(sim_->Requests(), SerialRequests(1, 10));
    EXPECT_EQ(Listed(), QStringList{"Адрес 3: № 20003"});
    EXPECT_EQ(Status(), QStringLiteral("Остановлено, найдено счётчиков: 1"));
    // Nobody answered at the address in the box.
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("QLM не соединился"));
    EXPECT_EQ(form.nomerqlm->text(), QStringLiteral("0000"));
    EXPECT_FALSE(form.Gate().Held());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_F(ScanTest, ClosingTheWindowStopsTheScan)
{
    Start();
    sim_->SetBus({3});
    sim_->OnRequest(SerialRequestOf(10), [this] { form_->close(); });
    ScanAction()->trigger();
    // No address after it, and no diameter.
    EXPECT_EQ(sim_->Requests(), SerialRequests(1, 10));
}

TEST_F(ScanTest, APortThatCannotBeOpenedIsShownAsConnectShowsIt)
{
    TForm1& form = Start();
    form.cbPort->setEditText(QStringLiteral("/dev/no-such-port"));
    ScanAction()->trigger();
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(Listed().isEmpty());
    EXPECT_EQ(Status(), errors_[0].section(QLatin1Char('\n'), 0, 0));
    EXPECT_TRUE(form.btnConnect->isEnabled());
    EXPECT_FALSE(form.Gate().Held());
}

} // namespace
