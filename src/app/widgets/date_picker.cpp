#include "date_picker.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QSignalBlocker>

TDateTimePicker::TDateTimePicker(const QDateTime& value, QWidget* parent) : QDateTimeEdit(parent)
{
    setCalendarPopup(true);
    // A date typed counts on Enter or when the box is left, never at each
    // digit: "1" on the way to "15" is no date of the period. The arrows,
    // the wheel and the calendar still change it at once.
    setKeyboardTracking(false);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setMinimumDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    setMaximumDateTime(QDateTime(QDate(2999, 12, 31), QTime(23, 59, 59, 999)));
    setDateTime(value);
    // The calendar is a popup window of its own; its hiding is the close-up.
    calendarWidget()->window()->installEventFilter(this);
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        emit Change();
        // A choice in the open calendar is followed by its close-up; the
        // keys, the wheel and typing have none.
        if (!calendarWidget()->window()->isVisible())
            emit ChangeWithoutCalendar();
    });
}

void TDateTimePicker::SetDateTime(const QDateTime& value)
{
    const QSignalBlocker blocker(this);
    setDateTime(value);
}

void TDateTimePicker::SetDate(const QDate& value)
{
    SetDateTime(QDateTime(value, dateTime().time()));
}

void TDateTimePicker::SetTime(const QTime& value)
{
    SetDateTime(QDateTime(dateTime().date(), value));
}

bool TDateTimePicker::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide && watched == calendarWidget()->window())
        emit CloseUp();
    return QDateTimeEdit::eventFilter(watched, event);
}
