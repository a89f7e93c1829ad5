#pragma once

#include <QDateTimeEdit>

// A date picker with a drop-down calendar that keeps a whole date-time value
// while showing the short date. `CloseUp` is raised when the calendar closes.
// Values set by the program raise no change event, as on the platform this
// window was first drawn for; only the user's edits do.
class TDateTimePicker : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit TDateTimePicker(const QDateTime& value, QWidget* parent = nullptr);

    QDateTime DateTime() const { return dateTime(); }
    void SetDateTime(const QDateTime& value);
    QDate Date() const { return date(); }
    void SetDate(const QDate& value);
    void SetTime(const QTime& value);

signals:
    void Change();
    void CloseUp();
    // Right after Change, for a change by the keys, the wheel or typing,
    // with the calendar closed.
    void ChangeWithoutCalendar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
