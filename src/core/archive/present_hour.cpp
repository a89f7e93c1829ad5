/*
 * Turns a date and hour into one running hour count and compares it with the count of the present
 * hour; the messages rest on these comparisons, and an empty one means no objection. The date and
 * hour of `now` are taken as they stand, with no time zone conversion.
 */
#include "archive/present_hour.h"

namespace {

// Hours counted from a fixed day, so that no clock change moves them.
qint64 HourNumber(QDate date, int hour)
{
    // Hour 24 of a day gets the same number as hour 0 of the next, so callers can pass hour + 1
    // unwrapped.
    return date.toJulianDay() * 24 + hour;
}

QString RecordMoment(qint64 hourNumber)
{
    const QDate date = QDate::fromJulianDay(hourNumber / 24);
    return QStringLiteral("%1:59 %2")
        .arg(int(hourNumber % 24), 2, 10, QLatin1Char('0'))
        .arg(date.toString(QStringLiteral("dd.MM.yyyy")));
}

} // namespace

bool HourIsOver(QDate date, int hour, const QDateTime& now)
{
    return HourNumber(date, hour) < HourNumber(now.date(), now.time().hour());
}

bool RecordReachesPresent(bool dayMode, QDate recordDate, int hour, const QDateTime& now)
{
    return dayMode ? !HourIsOver(recordDate, hour + 1, now) : !HourIsOver(recordDate.addDays(1), hour, now);
}

QString PeriodNotStartedMessage(QDate start, int hour, const QDateTime& now)
{
    if (HourIsOver(start, hour, now))
        return {};
    // The present hour is still running, so the last one held is the hour before: at 00:20 on 1
    // March that is 23:59 on the last day of February.
    return QStringLiteral("Период ещё не наступил: его начало, %1, позже последнего часа в архиве QLM, %2. "
                          "Ничего не считано.")
        .arg(RecordMoment(HourNumber(start, hour)), RecordMoment(HourNumber(now.date(), now.time().hour()) - 1));
}

QDate EarliestPeriodStart(const QDateTime& now)
{
    // addYears takes 29 February to 28 February of a common year.
    return now.date().addYears(-1).addDays(1);
}

bool PeriodStartHeld(QDate start, const QDateTime& now)
{
    return start >= EarliestPeriodStart(now);
}

QString PeriodTooOldMessage(QDate start, const QDateTime& now)
{
    if (PeriodStartHeld(start, now))
        return {};
    return QStringLiteral("Архив счётчика хранит только последний год: период должен начинаться не раньше %1")
        .arg(EarliestPeriodStart(now).toString(QStringLiteral("dd.MM.yyyy")));
}

QString PeriodOutsideArchiveMessage(QDate start, int hour, const QDateTime& now)
{
    const QString tooOld = PeriodTooOldMessage(start, now);
    return tooOld.isEmpty() ? PeriodNotStartedMessage(start, hour, now) : tooOld;
}
