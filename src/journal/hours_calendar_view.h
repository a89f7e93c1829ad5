#pragma once

#include "history/hours_calendar.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

// A month of a meter's hours: a row a day, a column an hour, each cell
// coloured by whether the history holds it (an hour asked and not answered
// also reads "×", or "~" inside a span whose total is known, which its tip
// gives; one two reads answered differently "!"; one never asked is left
// pale), and a line saying how many hours are held, which asked ones are
// missing and how many were never asked. The month and the direction are chosen
// here; the journal gives the hours.
class HoursCalendarView : public QWidget {
    Q_OBJECT
public:
    explicit HoursCalendarView(QWidget* parent = nullptr);

    void Show(const HoursCalendar& calendar);
    void Clear();

    const HoursCalendar& Shown() const { return shown_; }
    bool Reverse() const;
    void SetReverse(bool reverse);
    QTableWidget* Table() const { return table_; }
    QLabel* Summary() const { return summary_; }

    // The state a cell shows (Qt::UserRole of its item).
    static constexpr int StateRole = Qt::UserRole;

signals:
    // The user moved to another month or direction.
    void MonthWanted(int year, int month, bool reverse);

private:
    void Step(int months);

    QPushButton* previous_;
    QPushButton* next_;
    QLabel* month_;
    QComboBox* direction_;
    QTableWidget* table_;
    QLabel* summary_;
    HoursCalendar shown_;
};
