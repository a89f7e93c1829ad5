// The start of the report period (the date picker and the four spinners),
// the recompute that follows every change of it, and the hour index of the
// record a read positions.

#include "archive/date_steps.h"
#include "archive/hour_index.h"
#include "archive/present_hour.h"
#include "archive/period_typing.h"
#include "form1.h"
#include "number_text.h"
#include "widgets/date_picker.h"
#include "widgets/string_grid.h"
#include "widgets/up_down.h"

#include <QLineEdit>

namespace {

// Only the date part of the start counts.
QDateTime StartOf(QDate date)
{
    return QDateTime(date, QTime(0, 0));
}

// StartDate decoded and shown. A text that changes runs its box's change
// handler and so the recompute, nested; an equal text raises nothing, which
// is what ends the nesting.
void ShowStartDate(TForm1& form)
{
    const QDate date = form.S.StartDate.date();
    form.S.StartYear = std::uint16_t(date.year());
    form.S.StartMonth = std::uint16_t(date.month());
    form.S.StartDay = std::uint16_t(date.day());
    form.god->setText(QString::number(form.S.StartYear));
    form.mes12->setText(QString::number(form.S.StartMonth));
    form.den31->setText(QString::number(form.S.StartDay));
}

// The year, month and day spinners, released after their click moved them:
// the start comes from the picker, moves by one step of the spinner's rule
// and is shown everywhere, the month and day spinners set back to the shown
// month and day so their next click moves off it.
void StepStart(TForm1& form, SpinnerStep (*step)(QDate, int, int), QLineEdit* shown, TUpDown* spinner)
{
    form.S.StartDate = StartOf(form.DateTimePicker1->Date());
    ShowStartDate(form);
    const SpinnerStep next = step(form.S.StartDate.date(), StrToInt(shown->text()), spinner->Position());
    form.S.StartDate = StartOf(next.date);
    ShowStartDate(form);
    form.DateTimePicker1->SetDate(next.date);
    form.UpDown3->SetPosition(next.monthPosition);
    form.UpDown4->SetPosition(next.dayPosition);
    form.DateTimePicker1Change();
}

} // namespace

void TForm1::StartupPeriod()
{
    S.StartDate = DateTimePicker1->DateTime();
    // A read's record date starts at the picker's date, 00:59.
    DateTimePicker2->SetTime(QTime(0, 59));
    DateTimePicker2->SetDate(DateTimePicker1->Date());
    ShowStartDate(*this);
}

// The recompute. It works from the stored StartDate, never from the picker,
// so a date typed into the picker counts only once its calendar closes.
void TForm1::DateTimePicker1Change()
{
    ShowStartDate(*this);
    S.DaysInMonth = DaysInMonthOf(S.StartYear, S.StartMonth);
    NMEST->setText(QString::number(HoursInMonth(S.DaysInMonth)));
    StringGrid1->SetRowCount(StatisticsRowCount(S.DaysInMonth));
    SetHourIndex(HourIndexOf(S.StartMonth, S.StartDay, UpDown5->Position()));
    ShowHourIndex();
    ShowEmptyTable();
    SetEnabled(ButtonM, true);
    SetEnabled(ButtonS, true);
}

void TForm1::DateTimePicker1CloseUp()
{
    S.StartDate = StartOf(DateTimePicker1->Date());
    DateTimePicker1Change();
}

void TForm1::godChange()
{
    if (PeriodTyping::Typing(*this, god))
        return;
    DateTimePicker1Change();
}

void TForm1::mes12Change()
{
    if (PeriodTyping::Typing(*this, mes12))
        return;
    DateTimePicker1Change();
}

void TForm1::den31Change()
{
    if (PeriodTyping::Typing(*this, den31))
        return;
    DateTimePicker1Change();
}

void TForm1::cas_poyasChange()
{
    if (PeriodTyping::Typing(*this, cas_poyas))
        return;
    DateTimePicker1Change();
}

// The press only shows the spinner's position; the recompute it causes puts
// the year back at once. The release makes the step.
void TForm1::UpDown2MouseDown()
{
    god->setText(QString::number(UpDown2->Position()));
}

void TForm1::UpDown2MouseUp()
{
    StepStart(*this, YearSpinnerStep, god, UpDown2);
}

void TForm1::UpDown3MouseUp()
{
    StepStart(*this, MonthSpinnerStep, mes12, UpDown3);
}

void TForm1::UpDown4MouseUp()
{
    StepStart(*this, DaySpinnerStep, den31, UpDown4);
}

// The hour spinner wraps into the next or the previous day. The recompute
// runs through the change handlers of the texts this changes.
void TForm1::UpDown5MouseUp()
{
    S.StartDate = StartOf(DateTimePicker1->Date());
    ShowStartDate(*this);
    const HourSpinnerStep next = HourStep(S.StartDate.date(), UpDown5->Position());
    UpDown5->SetPosition(next.hourPosition);
    S.StartDate = StartOf(next.date);
    ShowStartDate(*this);
    UpDown3->SetPosition(next.monthPosition);
    UpDown4->SetPosition(next.dayPosition);
    DateTimePicker1->SetDate(next.date);
    cas_poyas->setText(QString::number(UpDown5->Position()));
}

// The hour index's label.
void TForm1::ShowHourIndex()
{
    e_DATA->setText(HourIndexLabel(HourIndex()));
}
