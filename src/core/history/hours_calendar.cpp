/*
 * Lays a month's history hours out as a calendar of days by hours and puts calendars, spans and
 * totals into Russian text. MonthCalendar gives each hour a state, first from the clock and then
 * from the history, and only then counts them, so its counts agree with the states. Its missing
 * hours come out ascending, which HourSpans relies on to join neighbours, and CalendarSummaryText
 * prints them through HourSpansText. Hours are points, one number an hour, so plain arithmetic
 * crosses days and months.
 */
#include "hours_calendar.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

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

HourPoint LastHourOver(const QDateTime& now)
{
    // The running hour is not over yet: at 14:30 the result is hour 13, and at 00:10 the
    // subtraction gives hour 23 of the day before.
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
    // The last point is inclusive, hence the 1 added: 31 days give 743 / 24 = 30, plus 1.
    const int dayCount = int((last - first) / 24 + 1);

    // Every hour of the month starts not asked or not yet; what the view
    // names is then set.
    for (int d = 0; d < dayCount; ++d) {
        CalendarDay day;
        day.date = QDate(year, month, d + 1);
        for (int h = 0; h < 24; ++h)
            day.hours[std::size_t(h)] = first + d * 24 + h > lastOver ? CalendarHour::NotYet : CalendarHour::NotAsked;
        calendar.days.append(day);
    }
    for (const HistoryHour& hour : hours) {
        // Also keeps the offset below within the month's days, where 50 lands on the third day,
        // hour 2.
        if (hour.reverse != reverse || hour.point < first || hour.point > last)
            continue;
        const HourPoint offset = hour.point - first;
        CalendarHour& state = calendar.days[offset / 24].hours[std::size_t(offset % 24)];
        // A held hour is shown as held even when it lies after lastOver; only unanswered ones are
        // checked against the clock.
        if (hour.Held()) {
            state = hour.conflict ? CalendarHour::Conflict : CalendarHour::Held;
        } else if (hour.point <= lastOver) {
            // An hour asked ahead of its time (a clock set wrong) stays not yet.
            state = hour.InSpan() ? CalendarHour::InSpan : CalendarHour::Missing;
            if (hour.InSpan())
                calendar.spanned.append(hour);
        }
    }
    for (int d = 0; d < dayCount; ++d) {
        CalendarDay& day = calendar.days[d];
        for (int h = 0; h < 24; ++h) {
            // The fall-throughs make conflicts a part of held and inSpan a part of missing, so
            // held, missing and notAsked together leave out just the NotYet hours.
            switch (day.hours[std::size_t(h)]) {
            case CalendarHour::Conflict:
                ++calendar.conflicts;
                [[fallthrough]];
            case CalendarHour::Held:
                ++day.held;
                break;
            case CalendarHour::InSpan:
                ++calendar.inSpan;
                [[fallthrough]];
            case CalendarHour::Missing:
                ++day.missing;
                calendar.missingHours.append(first + d * 24 + h);
                break;
            case CalendarHour::NotAsked:
                ++day.notAsked;
                break;
            case CalendarHour::NotYet:
                break;
            }
        }
        calendar.held += day.held;
        calendar.missing += day.missing;
        calendar.notAsked += day.notAsked;
    }
    // Unlike missingHours, these were gathered in the order of the list given, so they need
    // sorting.
    std::sort(calendar.spanned.begin(), calendar.spanned.end(),
              [](const HistoryHour& a, const HistoryHour& b) { return a.point < b.point; });
    return calendar;
}

QList<HourSpan> HourSpans(const QList<HourPoint>& sortedHours)
{
    QList<HourSpan> spans;
    for (const HourPoint point : sortedHours) {
        // Hours 5, 6, 7 and 10 become 5 to 7 and 10 to 10. A gap, a repeated hour or one out of
        // order starts a new span.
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
    // With five spans and maxSpans 3, three are written and " и ещё 2" follows.
    for (qsizetype i = 0; i < spans.size() && i < maxSpans; ++i) {
        const HourSpan& span = spans[i];
        QString text = DayText(span.first) + QLatin1Char(' ') + HourText(span.first);
        if (span.last != span.first) {
            text += QChar(0x2013);
            // Within one day the date is written once: "15.10.2014 02:59–05:59".
            if (DateOfPoint(span.last) != DateOfPoint(span.first))
                text += DayText(span.last) + QLatin1Char(' ');
            text += HourText(span.last);
        }
        parts.append(text);
    }
    QString text = parts.join(QStringLiteral(", "));
    if (spans.size() > maxSpans)
        text += QStringLiteral(" и ещё %1").arg(spans.size() - maxSpans);
    return text;
}

namespace {

// "15.10.2014 02:59 по 05:59", the second day written only when it differs.
QString FromToText(HourPoint from, HourPoint to)
{
    QString text = DayText(from) + QLatin1Char(' ') + HourText(from) + QStringLiteral(" по ");
    if (DateOfPoint(to) != DateOfPoint(from))
        text += DayText(to) + QLatin1Char(' ');
    return text + HourText(to);
}

QString MonthName(int year, int month)
{
    // The standalone form is the month's name as it stands without a day; Russian writes it in
    // lower case, and the check keeps the index off an empty name.
    QString name = QLocale(QLocale::Russian).standaloneMonthName(month);
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return QStringLiteral("%1 %2").arg(name).arg(year);
}

} // namespace

QString SpanTotalText(const HistoryHour& hour)
{
    if (!hour.volumeSpan && !hour.timeSpan)
        return {};
    QStringList parts;
    // Only two spans that differ need two texts; equal ones, or a single one, share the text
    // below.
    if (hour.volumeSpan && hour.timeSpan
        && (hour.volumeSpan->from != hour.timeSpan->from || hour.volumeSpan->to != hour.timeSpan->to)) {
        // The two halves were answered at different hours: each its own span.
        parts.append(QStringLiteral("итог V с %1 (%2 ч): %3 м³")
                         .arg(FromToText(hour.volumeSpan->from, hour.volumeSpan->to))
                         .arg(hour.volumeSpan->Hours())
                         .arg(QString::number(hour.volumeSpan->change, 'f', 3)));
        parts.append(QStringLiteral("итог Tн с %1 (%2 ч): %3 мин")
                         .arg(FromToText(hour.timeSpan->from, hour.timeSpan->to))
                         .arg(hour.timeSpan->Hours())
                         .arg(hour.timeSpan->change));
        return parts.join(QStringLiteral("; "));
    }
    // Here either both spans have the same ends or just one exists, so whichever is present gives
    // them.
    const HourPoint from = hour.volumeSpan ? hour.volumeSpan->from : hour.timeSpan->from;
    const HourPoint to = hour.volumeSpan ? hour.volumeSpan->to : hour.timeSpan->to;
    if (hour.volumeSpan)
        parts.append(QString::number(hour.volumeSpan->change, 'f', 3) + QStringLiteral(" м³"));
    if (hour.timeSpan)
        parts.append(QStringLiteral("%1 мин").arg(hour.timeSpan->change));
    // Both ends name the close of an hour, so 02:59 to 05:59 is 3 hours, the plain difference of
    // the points.
    return QStringLiteral("итог с %1 (%2 ч): %3").arg(FromToText(from, to)).arg(int(to - from)).arg(parts.join(QStringLiteral(", ")));
}

QString CalendarSummaryText(const HoursCalendar& calendar)
{
    QString summary = QStringLiteral("%1, %2: в журнале %3 ч, нет %4 ч")
                          .arg(MonthName(calendar.year, calendar.month))
                          .arg(calendar.reverse ? QStringLiteral("обратный") : QStringLiteral("прямой"))
                          .arg(calendar.held)
                          .arg(calendar.missing);
    if (!calendar.missingHours.isEmpty())
        summary += QStringLiteral(": ") + HourSpansText(calendar.missingHours);
    // These hours are already within the missing count above; this tells how many of them a known
    // total covers.
    if (calendar.inSpan > 0)
        summary += QStringLiteral("; итог промежутка известен для %1 ч").arg(calendar.inSpan);
    if (calendar.notAsked > 0)
        summary += QStringLiteral("; не запрашивались %1 ч").arg(calendar.notAsked);
    if (calendar.conflicts > 0)
        summary += QStringLiteral("; чтения расходятся в %1 ч").arg(calendar.conflicts);
    return summary;
}
