#pragma once

#include "form1.h"
#include "widgets/date_picker.h"
#include "widgets/up_down.h"

#include <QCalendarWidget>

// Chooses the start of the report period as a user does: a date from the
// picker's calendar, then the hour with the hour spinner. The hour spinner's
// release also sets the month and day spinners back to the shown date, so
// their next click moves off it (choosing from the calendar alone leaves
// them where they were).
inline void ChooseStart(TForm1& form, QDate date, int hour)
{
    form.DateTimePicker1->setDate(date);
    QWidget* calendar = form.DateTimePicker1->calendarWidget()->window();
    calendar->show();
    calendar->hide();
    form.UpDown5->Click(true);
    while (form.UpDown5->Position() != hour)
        form.UpDown5->Click(form.UpDown5->Position() < hour);
}
