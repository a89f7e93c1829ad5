#include "calling_modem.h"
#include "form_fixture.h"
#include "last_port.h"
#include "listen_setting.h"
#include "loopback_converter.h"
#include "meter_sim.h"
#include "modem_listener.h"
#include "own_port.h"
#include "port_list.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// The window with a simulated meter that the port list finds the way it
// finds an adapter: through a source asked each time the list is read. The
// meter's pseudo-terminal can appear after start-up.
class PortListTest : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        beforeStartUp_ = [this](TForm1& form) {
            form.Ports.AddSource([this] {
                return sim_ ? QList<PortEntry>{{simPort_, QStringLiteral("simulated meter")}}
                            : QList<PortEntry>{};
            });
        };
    }

    static QStringList Items(const QComboBox& box)
    {
        QStringList items;
        for (int i = 0; i < box.count(); ++i)
            items.append(box.itemText(i));
        return items;
    }

    static QStringList Sorted(QStringList paths)
    {
        std::stable_sort(paths.begin(), paths.end(),
                         [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        return paths;
    }

    static QStringList SystemPaths()
    {
        QStringList paths;
        for (const PortEntry& port : SystemSerialPorts())
            paths.append(port.path);
        return Sorted(paths);
    }

    void OpenList(TForm1& form)
    {
        form.cbPort->showPopup();
        form.cbPort->hidePopup();
    }

    std::unique_ptr<MeterSim> sim_;
    // The meter's port as the list gives it: a link of the test's own (see OwnPort).
    OwnPort ownPort_;
    QString simPort_;
};

// An adapter plugged in after start-up is listed the next time the list
// opens, in the same order as at start-up, with the system's description as
// its tool tip; what the user typed stays in the box.
TEST_F(PortListTest, TheListIsReadAgainEachTimeItOpensAndKeepsTheText)
{
    TForm1& form = StartForm();
    EXPECT_EQ(Items(*form.cbPort), SystemPaths());
    form.cbPort->setEditText(QStringLiteral("/dev/ttyUSB7"));

    sim_ = std::make_unique<MeterSim>(1);
    simPort_ = ownPort_.To(sim_->PortPath());
    OpenList(form);
    EXPECT_EQ(Items(*form.cbPort), Sorted(SystemPaths() << simPort_));
    EXPECT_EQ(form.cbPort->currentText(), QStringLiteral("/dev/ttyUSB7"));
    const int simItem = form.cbPort->findText(simPort_);
    EXPECT_EQ(form.cbPort->itemData(simItem, Qt::ToolTipRole).toString(), QStringLiteral("simulated meter"));
    for (const PortEntry& port : SystemSerialPorts())
        EXPECT_EQ(form.cbPort->itemData(form.cbPort->findText(port.path), Qt::ToolTipRole).toString(),
                  port.description);

    // Chosen from the list, the new port connects, and stays chosen when
    // the list opens again.
    form.cbPort->setCurrentIndex(simItem);
    form.btnConnect->click();
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("QLM соединился"));
    form.btnDisconnect->click();
    OpenList(form);
    EXPECT_EQ(form.cbPort->currentIndex(), form.cbPort->findText(simPort_));
    EXPECT_EQ(form.cbPort->currentText(), simPort_);

    // Unplugged, it leaves the list; the text the user chose stays.
    const QString gone = simPort_;
    sim_.reset();
    OpenList(form);
    EXPECT_EQ(Items(*form.cbPort), SystemPaths());
    EXPECT_EQ(form.cbPort->currentText(), gone);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

// At start-up the port the meter last answered on is chosen when it is
// there; otherwise the last port, as ever.
TEST_F(PortListTest, StartUpChoosesThePortOfTheLastConnectionWhenPresent)
{
    sim_ = std::make_unique<MeterSim>(1);
    simPort_ = ownPort_.To(sim_->PortPath());
    const QString last = QStringLiteral("/zz/last-port"); // sorts after every other
    const std::function<void(TForm1&)> simSource = beforeStartUp_;
    beforeStartUp_ = [&](TForm1& form) {
        simSource(form);
        form.Ports.Add(last);
    };
    auto startWith = [&](const QString& remembered) -> TForm1& {
        form_.reset();
        RememberConnectedPort(remembered);
        return StartForm();
    };

    struct Case {
        QString remembered, chosen;
    } const cases[] = {
        {simPort_, simPort_},
        {QStringLiteral("/dev/ttyUSB9-unplugged"), last},
        {QString(), last},
    };
    for (const Case& c : cases) {
        TForm1& form = startWith(c.remembered);
        EXPECT_EQ(form.cbPort->currentText(), c.chosen) << c.remembered.toStdString();
        EXPECT_EQ(form.cbPort->currentIndex(), form.cbPort->findText(c.chosen));
    }

    // A connection the meter answers is remembered; one it does not is not.
    TForm1& form = startWith(QString());
    form.cbPort->setEditText(simPort_);
    sim_->SetSilent(true);
    form.btnConnect->click();
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("QLM не соединился"));
    EXPECT_EQ(LastConnectedPort(), QString());
    form.btnDisconnect->click();
    sim_->SetSilent(false);
    form.btnConnect->click();
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("QLM соединился"));
    EXPECT_EQ(LastConnectedPort(), simPort_);
}

// A tcp:// line the meter answered on stays in the list across starts, as
// a serial port the system lists does, and is chosen when it was the last.
TEST_F(PortListTest, ATcpLineTheMeterAnsweredOnIsListedAtTheNextStart)
{
    sim_ = std::make_unique<MeterSim>(1);
    simPort_ = ownPort_.To(sim_->PortPath());
    LoopbackConverter converter(sim_->PortPath());
    const QString line = QStringLiteral("tcp://127.0.0.1:%1").arg(converter.Port());
    {
        TForm1& form = StartForm();
        EXPECT_EQ(form.cbPort->findText(line), -1);
        form.cbPort->setEditText(line);
        form.btnConnect->click();
        ASSERT_EQ(form.e1_DATA->text(), QStringLiteral("QLM соединился"));
        form.btnDisconnect->click();
    }
    form_.reset();
    {
        TForm1& form = StartForm();
        EXPECT_EQ(Items(*form.cbPort), Sorted(SystemPaths() << simPort_ << line));
        EXPECT_EQ(form.cbPort->currentText(), line);
        EXPECT_EQ(form.cbPort->currentIndex(), form.cbPort->findText(line));
        // Chosen as listed, it connects again.
        form.btnConnect->click();
        EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("QLM соединился"));
        form.btnDisconnect->click();
        // A serial port the meter answers on next is chosen at the next
        // start; the connection stays listed. The converter lets go of the
        // meter's terminal first.
        converter.Drop();
        form.cbPort->setCurrentIndex(form.cbPort->findText(simPort_));
        form.btnConnect->click();
        ASSERT_EQ(form.e1_DATA->text(), QStringLiteral("QLM соединился"));
        form.btnDisconnect->click();
    }
    form_.reset();
    TForm1& form = StartForm();
    EXPECT_EQ(form.cbPort->currentText(), simPort_);
    EXPECT_NE(form.cbPort->findText(line), -1);
    OpenList(form);
    EXPECT_NE(form.cbPort->findText(line), -1);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

// A modem that called in and that the meter answered through stays listed
// as its modem-id: line at the next start, as a tcp:// line does.
TEST_F(PortListTest, AModemIdLineTheMeterAnsweredThroughIsListedAtTheNextStart)
{
    sim_ = std::make_unique<MeterSim>(1);
    simPort_ = ownPort_.To(sim_->PortPath());
    SetListenSetting(QStringLiteral("127.0.0.1:0"));
    ModemListener* listener = ListenerOfSetting();
    ASSERT_NE(listener, nullptr);
    CallingModem modem(sim_->PortPath(), "PUMP7\r\n");
    modem.Call(listener->Port());
    const QString line = QStringLiteral("modem-id:PUMP7");
    {
        TForm1& form = StartForm();
        EXPECT_EQ(form.cbPort->findText(line), -1);
        form.cbPort->setEditText(line);
        form.btnConnect->click();
        ASSERT_EQ(form.e1_DATA->text(), QStringLiteral("QLM соединился"));
        form.btnDisconnect->click();
    }
    form_.reset();
    {
        TForm1& form = StartForm();
        EXPECT_EQ(Items(*form.cbPort), Sorted(SystemPaths() << simPort_ << line));
        EXPECT_EQ(form.cbPort->currentText(), line);
        // Chosen as listed, it reaches the modem again.
        form.btnConnect->click();
        EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("QLM соединился"));
        form.btnDisconnect->click();
    }
    form_.reset();
    SetListenSetting(QString());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

} // namespace
