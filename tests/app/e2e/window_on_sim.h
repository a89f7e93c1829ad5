#pragma once

#include "read_fixture.h"
#include "widgets/up_down.h"

#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QPlainTextEdit>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <initializer_list>

// The real window on the simulated meter, with the steps the whole-program
// tests share: start, a good read to have something to lose, snapshots of
// every control's enabled state and of the table.
class WindowOnSim : public ReadFixture {
protected:
    // The simulator answers within the pass of the event loop that carries
    // the request, so a 1 ms tick changes no outcome, only the time taken.
    TForm1& StartWindow(std::uint64_t seed = 1)
    {
        TForm1& form = Start(seed);
        form.Timer_error->setInterval(1);
        return form;
    }

    // A short one-day read of 13 October, hours 0 to 2, which leaves the
    // line open and the meter identified.
    void EarlierRead()
    {
        now_ = QDateTime(QDate(2014, 10, 13), QTime(3, 30));
        Read(form_->ButtonS, {2014, 10, 13}, 0);
        ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
        ASSERT_EQ(form_->StringGrid1->Cells(0, 4), QStringLiteral("За 02 ч "));
        earlierTable_ = TableCells();
    }

    // Disconnect, and wait until the simulator has taken the hang-up, so
    // none of it reaches the next flow's log.
    void Disconnect()
    {
        form_->btnDisconnect->click();
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return !sim_->Requests().isEmpty() && sim_->Requests().last() == QByteArray("ATH\r"); }, 5000));
        sim_->ClearRequests();
    }

    // Every control of the window, the hidden ones too.
    QList<QWidget*> Controls() const
    {
        const TForm1& f = *form_;
        return {f.Image1,      f.Label1,    f.Label2,        f.Label5,         f.GroupBox1,       f.GroupBox2,
                f.GroupBox3,   f.GroupBox4, f.GroupBox5,     f.GroupBox6,      f.GroupBox7,       f.R_Group1,
                f.telefon,     f.e1_DATA,   f.cbPort,        f.btnDisconnect,  f.btnConnect,      f.Label3,
                f.Label9,      f.e_Nomer,   f.UpDown1,       f.nomerqlm,       f.diameter,        f.e_DATA,
                f.cas_poyas,   f.UpDown5,   f.den31,         f.UpDown4,        f.mes12,           f.UpDown3,
                f.god,         f.UpDown2,   f.DateTimePicker1, f.Label4,       f.NMEST,           f.ButtonM,
                f.ButtonS,     f.Button2,   f.printerall,    f.RadioButton1,   f.RadioButton2,    f.Edit1,
                f.Button1,     f.StringGrid1, f.Memo1,       f.telekniga,      f.edit_C1,         f.edit_M1,
                f.Arhiv,       f.DateTimePicker2};
    }

    QMap<QString, bool> EnabledStates() const
    {
        QMap<QString, bool> states;
        for (QWidget* control : Controls())
            states.insert(control->objectName(), control->isEnabled());
        return states;
    }

    // Rows 0 to 34, every column.
    QList<QStringList> TableCells() const
    {
        QList<QStringList> rows;
        for (int r = 0; r <= 34; ++r) {
            QStringList row;
            for (int column = 0; column < 6; ++column)
                row.append(form_->StringGrid1->Cells(column, r));
            rows.append(row);
        }
        return rows;
    }

    QList<QStringList> earlierTable_;
};

// The names of the controls whose states differ, with both states.
inline QStringList Differences(const QMap<QString, bool>& expected, const QMap<QString, bool>& actual)
{
    QStringList differences;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (actual.value(it.key()) != it.value())
            differences.append(QStringLiteral("%1 %2 instead of %3")
                                   .arg(it.key(), actual.value(it.key()) ? "enabled" : "disabled",
                                        it.value() ? "enabled" : "disabled"));
    }
    return differences;
}
