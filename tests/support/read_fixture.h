#pragma once

#include "bcomport.h"
#include "own_port.h"
#include "expected_read.h"
#include "form_fixture.h"
#include "meter_engine.h"
#include "meter_sim.h"
#include "period_window.h"
#include "read_keeper.h"
#include "widgets/string_grid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include <memory>
#include <optional>
#include <vector>

// The real window against the simulated meter on a pseudo-terminal, on a
// direct line (10-tick waits).
class ReadFixture : public FormFixture {
protected:
    TForm1& Start(std::uint64_t seed = 1)
    {
        sim_ = std::make_unique<MeterSim>(1, seed);
        TForm1& form = StartForm();
        form.cbPort->setEditText(OwnPortPath(sim_->PortPath()));
        return form;
    }

    // Chooses the start and presses a read button the way a click does; the
    // whole read runs inside.
    void Read(QPushButton* button, QDate start, int hour)
    {
        ChooseStart(*form_, start, hour);
        Press(button);
    }

    void Press(QPushButton* button)
    {
        hourIndexBefore_ = form_->HourIndex();
        sim_->ClearRequests();
        button->click();
        WaitForKeeping();
    }

    // The window writes a read into its history on a thread of its own:
    // what a test checks of it (or of what the keeper said) is there once
    // the keeper has settled.
    void WaitForKeeping() const
    {
        if (!form_->Keeper->Keeping())
            return;
        QSignalSpy settled(form_->Keeper, &ReadKeeper::Settled);
        EXPECT_TRUE(settled.wait(120000));
    }

    // The bytes a read must have sent: the reconnect's identification, then
    // for every record its positioning and, when the meter answers it, its
    // volume and operating time. Nothing of any other flow.
    QList<QByteArray> ExpectedRequests(const std::vector<ExpectedRecord>& records, bool forward = true) const
    {
        return IdentificationRequests() + RecordRequests(records, forward);
    }

    // The statistics table (rows 1 to 34) a read of `records` leaves (ExpectedTableOf).
    std::vector<Row> ExpectedTable(const std::vector<ExpectedRecord>& records, const QStringList& labels,
                                   const std::optional<QString>& totalsLabel, bool forward = true) const
    {
        return ExpectedTableOf(sim_->Model(), records, labels, totalsLabel, forward);
    }

    void ExpectTable(const std::vector<Row>& rows) const
    {
        for (int r = 1; r <= 34; ++r) {
            Row shown;
            Row kept; // what the outputs take must be what the grid shows
            for (int column = 0; column < 6; ++column) {
                shown.append(form_->StringGrid1->Cells(column, r));
                kept.append(form_->Shown.read.table.Cell(column, r));
            }
            EXPECT_EQ(shown, rows[std::size_t(r)]) << "row " << r;
            EXPECT_EQ(kept, shown) << "row " << r;
        }
    }

    // A read, however it ended, leaves HourIndex as it was before the press,
    // its own state back and every control usable; the line as the
    // reconnect left it, or closed when it vanished. The address box stays
    // disabled when no connect has ever reached the line; a line that went
    // leaves Disconnect and the address box disabled, as Disconnect does.
    void ExpectReadEnded(bool lineOpen = true, bool addressUsable = true, bool disconnectUsable = true) const
    {
        TForm1& f = *form_;
        EXPECT_EQ(f.HourIndex(), hourIndexBefore_);
        EXPECT_FALSE(f.Engine().Reader().Reading());
        EXPECT_FALSE(f.Gate().Held());
        EXPECT_EQ(f.ButtonM->text(), QStringLiteral("За месяц"));
        EXPECT_EQ(f.ButtonS->text(), QStringLiteral("За сутки"));
        EXPECT_EQ(f.BComPort1->Connected(), lineOpen);
        const std::initializer_list<QWidget*> usable{
            f.ButtonM, f.ButtonS, f.Button1, f.Button2, f.UpDown1, f.telefon,
            f.DateTimePicker1, f.god, f.UpDown2, f.mes12, f.UpDown3, f.den31, f.UpDown4, f.cas_poyas, f.UpDown5,
            f.RadioButton1, f.RadioButton2};
        for (QWidget* control : usable)
            EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
        EXPECT_EQ(f.e_Nomer->isEnabled(), addressUsable);
        EXPECT_EQ(f.btnDisconnect->isEnabled(), disconnectUsable);
        EXPECT_EQ(f.btnConnect->isEnabled(), !lineOpen);
        EXPECT_EQ(f.cbPort->isEnabled(), !lineOpen);
    }

    std::unique_ptr<MeterSim> sim_;
    int hourIndexBefore_ = 0;
};
