/*
 * Compares archive hours with the present by turning each date and hour into one running hour
 * number. Hour 24 needs no special case, as it gives the same number as hour 0 of the next day.
 * The minutes of `now` are ignored.
 */
#include "archive/present_hour.h"

namespace {

// Hours counted from a fixed day, so that no clock change moves them.
qint64 HourNumber(QDate date, int hour)
{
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
    // In a one-day read at 14:30, record 12 is not the last, since hour 13 is over; record 13 is,
    // since hour 14 is still running.
    return dayMode ? !HourIsOver(recordDate, hour + 1, now) : !HourIsOver(recordDate.addDays(1), hour, now);
}

QString PeriodNotStartedMessage(QDate start, int hour, const QDateTime& now)
{
    if (HourIsOver(start, hour, now))
        return {};
    // Subtracting 1 from the hour number crosses midnight by itself: at 00:20 on 1 May the last
    // archived hour prints as 23:59 of 30 April.
    return QStringLiteral("Период ещё не наступил: его начало, %1, позже последнего часа в архиве QLM, %2. "
                          "Ничего не считано.")
        .arg(RecordMoment(HourNumber(start, hour)), RecordMoment(HourNumber(now.date(), now.time().hour()) - 1));
}
