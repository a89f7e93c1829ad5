/*
 * Works with daily call times as minutes since midnight and finds when a window is next open. Text
 * is parsed into a CallWindow, Contains decides whether a time falls in it, and WindowOpening uses
 * that answer before asking NextClockTime for the next start. Text that does not parse comes back
 * as nullopt.
 */
#include "collect/call_window.h"

#include <QRegularExpression>

namespace {

int MinuteOf(QTime time)
{
    return time.hour() * 60 + time.minute();
}

QString MinuteText(int minute)
{
    return QStringLiteral("%1:%2").arg(minute / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

bool CallWindow::Contains(QTime time) const
{
    const int minute = MinuteOf(time);
    if (fromMinute < toMinute)
        return minute >= fromMinute && minute < toMinute;
    // Past midnight the two ends join with "or": 22:00-04:00 is 1320 to 240, so 23:30 (1410) and
    // 03:59 (239) are in and 04:00 (240) is out.
    return minute >= fromMinute || minute < toMinute;
}

QString CallWindow::Text() const
{
    return MinuteText(fromMinute) + QLatin1Char('-') + MinuteText(toMinute);
}

std::optional<QTime> ParseClockTime(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^([0-9]{1,2}):([0-9]{2})$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    if (hour > 23 || minute > 59)
        return std::nullopt;
    return QTime(hour, minute);
}

std::optional<CallWindow> ParseCallWindow(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() != 2)
        return std::nullopt;
    const std::optional<QTime> from = ParseClockTime(parts[0].trimmed());
    const std::optional<QTime> to = ParseClockTime(parts[1].trimmed());
    // Equal ends are refused because Contains would take such a window for the whole day.
    if (!from || !to || *from == *to)
        return std::nullopt;
    return CallWindow{MinuteOf(*from), MinuteOf(*to)};
}

QDateTime NextClockTime(const QDateTime& now, QTime time)
{
    const QTime minute(time.hour(), time.minute());
    // A copy of `now` stays in its own time zone: local time stays local time.
    QDateTime next = now;
    next.setTime(minute);
    // Equal counts as passed: at 10:00:00 or 10:00:30 the next 10:00 is tomorrow's.
    if (next <= now) {
        next = now;
        next.setDate(now.date().addDays(1));
        next.setTime(minute);
    }
    return next;
}

QDateTime WindowOpening(const CallWindow& window, const QDateTime& now)
{
    if (window.Contains(now.time()))
        return now;
    return NextClockTime(now, QTime(window.fromMinute / 60, window.fromMinute % 60));
}
