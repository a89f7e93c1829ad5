/*
 * Sorts the hours of one month into held, conflicting, missing and not yet due, and writes lists
 * of hours as short text. MonthCalendar first assumes nothing is held, then marks what the view
 * has, then counts, so the totals follow from the final state of each hour. The missing hours it
 * collects are in ascending order, which is what HourSpans and HourSpansText need to join
 * neighbours into spans.
 */
#include "hours_calendar.h"

#include <QDateTime>

#include <algorithm>

HourPoint MonthFirstHour(int year, int month)
{
    return HourPointOf(QDate(year, month, 1), 0);
}

HourPoint MonthLastHour(int year, int month)
{
    const QDate first(year, month, 1);
    return HourPointOf(first.addDays(first.daysInMonth() - 1), 23);
}

// The current hour is still running, so the one before it is the last complete one. At 10:30 that
// is hour 9; at 00:15 the subtraction lands on hour 23 of the previous day.
HourPoint LastHourOver(const QDateTime& now)
{
    return HourPointOf(now.date(), now.time().hour()) - 1;
}

HoursCalendar MonthCalendar(int year, int month, bool reverse, const QList<HistoryHour>& hours, HourPoint lastOver)
{
    HoursCalendar calendar;
    calendar.year = year;
    calendar.month = month;
    calendar.reverse = reverse;
    const HourPoint first = MonthFirstHour(year, month);
    const HourPoint last = MonthLastHour(year, month);
    // Both ends are included: 31 days span 743 hours, 743 / 24 is 30, and 1 more gives 31.
    const int dayCount = int((last - first) / 24 + 1);

    // Every hour of the month starts missing or not yet; what the view
    // holds is then set.
    for (int d = 0; d < dayCount; ++d) {
        CalendarDay day;
        day.date = QDate(year, month, d + 1);
        for (int h = 0; h < 24; ++h)
            day.hours[std::size_t(h)] = first + d * 24 + h > lastOver ? CalendarHour::NotYet : CalendarHour::Missing;
        calendar.days.append(day);
    }
    for (const HistoryHour& hour : hours) {
        // Besides choosing the direction, this keeps the offset below within the month, so the day
        // and hour indexes stay in range.
        if (hour.reverse != reverse || hour.point < first || hour.point > last)
            continue;
        // Offset 50 is day index 2 and hour 2, the third of the month at hour 2. If an hour came
        // twice, the later entry would decide its state.
        const HourPoint offset = hour.point - first;
        calendar.days[offset / 24].hours[std::size_t(offset % 24)] =
            hour.conflict ? CalendarHour::Conflict : CalendarHour::Held;
    }
    for (int d = 0; d < dayCount; ++d) {
        CalendarDay& day = calendar.days[d];
        for (int h = 0; h < 24; ++h) {
            switch (day.hours[std::size_t(h)]) {
            case CalendarHour::Conflict:
                // An hour with conflicting answers is still held, so it goes on to count in `held`
                // as well.
                ++calendar.conflicts;
                [[fallthrough]];
            case CalendarHour::Held:
                ++day.held;
                break;
            case CalendarHour::Missing:
                ++day.missing;
                // Days and hours are walked upward, which leaves this list sorted.
                calendar.missingHours.append(first + d * 24 + h);
                break;
            case CalendarHour::NotYet:
                break;
            }
        }
        calendar.held += day.held;
        calendar.missing += day.missing;
    }
    return calendar;
}

QList<HourSpan> HourSpans(const QList<HourPoint>& sortedHours)
{
    QList<HourSpan> spans;
    for (const HourPoint point : sortedHours) {
        // A point extends the last span just when it follows directly: 5, 6, 7, 9 give 5 to 7 and
        // 9 to 9. Unsorted or repeated points would start spans of their own.
        if (!spans.isEmpty() && spans.last().last + 1 == point)
            spans.last().last = point;
        else
            spans.append({point, point});
    }
    return spans;
}

namespace {

QString DayText(HourPoint point)
{
    return DateOfPoint(point).toString(QStringLiteral("dd.MM.yyyy"));
}

QString HourText(HourPoint point)
{
    return QStringLiteral("%1:59").arg(HourOfPoint(point), 2, 10, QLatin1Char('0'));
}

} // namespace

QString HourSpansText(const QList<HourPoint>& sortedHours, int maxSpans)
{
    const QList<HourSpan> spans = HourSpans(sortedHours);
    QStringList parts;
    for (qsizetype i = 0; i < spans.size() && i < maxSpans; ++i) {
        const HourSpan& span = spans[i];
        QString text = DayText(span.first) + QLatin1Char(' ') + HourText(span.first);
        // A single hour gets no dash, and the end's date is written when it differs from the
        // start's: "01.03.2024 05:59–07:59" within a day.
        if (span.last != span.first) {
            text += QChar(0x2013);
            if (DateOfPoint(span.last) != DateOfPoint(span.first))
                text += DayText(span.last) + QLatin1Char(' ');
            text += HourText(span.last);
        }
        parts.append(text);
    }
    QString text = parts.join(QStringLiteral(", "));
    // Tells how many spans were left out, not hours: 5 spans with a limit of 3 end in " и ещё 2".
    if (spans.size() > maxSpans)
        text += QStringLiteral(" и ещё %1").arg(spans.size() - maxSpans);
    return text;
}
