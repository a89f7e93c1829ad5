/*
 * Paints one month of hours as a coloured table and turns clicks on the arrows and the direction
 * box into requests for another month. Show draws a calendar and keeps it in shown_. Step works
 * out the wanted month from shown_ and emits MonthWanted without drawing anything, so the table
 * changes only when the receiver calls Show again. A year of 0 in shown_ is read as nothing shown,
 * and Step then stays silent.
 */
#include "hours_calendar_view.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QColor HeldColour(0x9c, 0xd6, 0x8c);
const QColor ConflictColour(0xf2, 0xc1, 0x4e);
const QColor MissingColour(0xf0, 0x8c, 0x80);
const QColor NotYetColour(0xe4, 0xe4, 0xe4);
const QColor InSpanColour(0xf6, 0xc9, 0xa4);
const QColor NotAskedColour(0xfa, 0xfa, 0xfa);

// Russian uses the standalone form of a month's name when no day stands before it: year 2024 and
// month 3 give "Март 2024".
QString MonthTitle(int year, int month)
{
    QString name = QLocale(QLocale::Russian).standaloneMonthName(month);
    // The name is empty for a month outside 1 to 12, and an empty string has no first letter to
    // raise.
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return QStringLiteral("%1 %2").arg(name).arg(year);
}

QString StateText(CalendarHour state)
{
    switch (state) {
    case CalendarHour::Held:
        return QStringLiteral("есть в журнале");
    case CalendarHour::Conflict:
        return QStringLiteral("есть в журнале, чтения расходятся");
    // Both states share one sentence; Show adds the known total of the span to the tip of an
    // InSpan hour.
    case CalendarHour::Missing:
    case CalendarHour::InSpan:
        return QStringLiteral("нет в журнале: счётчик не ответил");
    case CalendarHour::NotYet:
        return QStringLiteral("ещё не наступил");
    case CalendarHour::NotAsked:
        return QStringLiteral("не запрашивался");
    }
    // Reached only by a value that is none of the states. With no default label, a compiler that
    // checks switches can point out a state added later.
    return {};
}

} // namespace

HoursCalendarView::HoursCalendarView(QWidget* parent) : QWidget(parent)
{
    previous_ = new QPushButton(QStringLiteral("◀"), this);
    previous_->setObjectName(QStringLiteral("calendarPrevious"));
    previous_->setToolTip(QStringLiteral("Предыдущий месяц"));
    next_ = new QPushButton(QStringLiteral("▶"), this);
    next_->setObjectName(QStringLiteral("calendarNext"));
    next_->setToolTip(QStringLiteral("Следующий месяц"));
    month_ = new QLabel(this);
    month_->setObjectName(QStringLiteral("calendarMonth"));
    month_->setMinimumWidth(120);
    month_->setAlignment(Qt::AlignCenter);
    direction_ = new QComboBox(this);
    direction_->setObjectName(QStringLiteral("calendarDirection"));
    // The order matters: Reverse and SetReverse take index 0 as direct and index 1 as reverse.
    direction_->addItems({QStringLiteral("прямой"), QStringLiteral("обратный")});

    // Hour h is column h throughout. The 31 rows are only a starting size, since Show sets one row
    // for each day it is given.
    table_ = new QTableWidget(31, 24, this);
    table_->setObjectName(QStringLiteral("calendarHours"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->horizontalHeader()->setMinimumSectionSize(14);
    table_->verticalHeader()->setDefaultSectionSize(16);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QStringList hours;
    for (int h = 0; h < 24; ++h)
        hours.append(QString::number(h));
    table_->setHorizontalHeaderLabels(hours);
    table_->setToolTip(QStringLiteral("Час h: показания на h:59"));

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("calendarSummary"));
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* top = new QHBoxLayout;
    top->addWidget(previous_);
    top->addWidget(month_);
    top->addWidget(next_);
    top->addStretch(1);
    top->addWidget(new QLabel(QStringLiteral("Направление:"), this));
    top->addWidget(direction_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(table_, 1);
    layout->addWidget(summary_);

    connect(previous_, &QPushButton::clicked, this, [this] { Step(-1); });
    connect(next_, &QPushButton::clicked, this, [this] { Step(1); });
    // activated comes only from the user's own choice, not from setCurrentIndex. Show can
    // therefore set the direction through SetReverse without asking for the month again in a loop.
    connect(direction_, &QComboBox::activated, this, [this] { Step(0); });
    // Comes last because Clear touches the table, the labels and the buttons, which must exist by
    // then.
    Clear();
}

bool HoursCalendarView::Reverse() const
{
    return direction_->currentIndex() == 1;
}

void HoursCalendarView::SetReverse(bool reverse)
{
    direction_->setCurrentIndex(reverse ? 1 : 0);
}

// -1 and 1 move a month back or on; 0 asks for the same month in the direction just picked.
void HoursCalendarView::Step(int months)
{
    if (shown_.year == 0)
        return;
    // Counting from the first day keeps the date valid in every month and carries over the year:
    // January 2024 and -1 give December 2023.
    const QDate month = QDate(shown_.year, shown_.month, 1).addMonths(months);
    // The direction is read from the box, not from shown_, which still holds the one drawn before
    // the user's choice.
    emit MonthWanted(month.year(), month.month(), Reverse());
}

void HoursCalendarView::Clear()
{
    shown_ = HoursCalendar{};
    // Deletes the cell items but keeps the rows and their headings.
    table_->clearContents();
    month_->clear();
    summary_->clear();
    previous_->setEnabled(false);
    next_->setEnabled(false);
    direction_->setEnabled(false);
}

void HoursCalendarView::Show(const HoursCalendar& calendar)
{
    shown_ = calendar;
    SetReverse(calendar.reverse);
    month_->setText(MonthTitle(calendar.year, calendar.month));
    previous_->setEnabled(true);
    next_->setEnabled(true);
    direction_->setEnabled(true);

    table_->clearContents();
    table_->setRowCount(int(calendar.days.size()));
    static const QStringList weekdays{QStringLiteral("пн"), QStringLiteral("вт"), QStringLiteral("ср"), QStringLiteral("чт"),
                                      QStringLiteral("пт"), QStringLiteral("сб"), QStringLiteral("вс")};
    QStringList days;
    for (int d = 0; d < calendar.days.size(); ++d) {
        const CalendarDay& day = calendar.days[d];
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, hence the - 1. 5 March 2024 is a
        // Tuesday, so 2 - 1 picks index 1 and the row reads "05 вт". The day's date must be valid,
        // as an invalid one gives 0.
        days.append(QStringLiteral("%1 %2").arg(day.date.day(), 2, 10, QLatin1Char('0')).arg(weekdays[day.date.dayOfWeek() - 1]));
        for (int h = 0; h < 24; ++h) {
            const CalendarHour state = day.hours[std::size_t(h)];
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            // Kept beside the colour so that code can read a cell's state through StateRole.
            item->setData(StateRole, int(state));
            QString tip = QStringLiteral("%1 %2:59 — %3")
                              .arg(day.date.toString(QStringLiteral("dd.MM.yyyy")))
                              .arg(h, 2, 10, QLatin1Char('0'))
                              .arg(StateText(state));
            // The cell knows only that it lies in a span; the total is found by matching its hour
            // among the calendar's spanned hours. Each match adds its text to the tip.
            if (state == CalendarHour::InSpan) {
                const HourPoint point = HourPointOf(day.date, h);
                for (const HistoryHour& hour : calendar.spanned)
                    if (hour.point == point)
                        tip += QStringLiteral("; ") + SpanTotalText(hour);
            }
            item->setToolTip(tip);
            switch (state) {
            case CalendarHour::Held:
                item->setBackground(HeldColour);
                break;
            case CalendarHour::Conflict:
                item->setBackground(ConflictColour);
                item->setText(QStringLiteral("!"));
                break;
            case CalendarHour::Missing:
                item->setBackground(MissingColour);
                item->setText(QStringLiteral("×"));
                break;
            case CalendarHour::InSpan:
                item->setBackground(InSpanColour);
                item->setText(QStringLiteral("~"));
                break;
            case CalendarHour::NotYet:
                item->setBackground(NotYetColour);
                break;
            case CalendarHour::NotAsked:
                item->setBackground(NotAskedColour);
                break;
            }
            // The table takes ownership of the item and deletes it when the cell is cleared or
            // replaced.
            table_->setItem(d, h, item);
        }
    }
    table_->setVerticalHeaderLabels(days);

    summary_->setText(CalendarSummaryText(calendar));
}
