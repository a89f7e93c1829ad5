#include "hour_point.h"

HourPoint HourPointOf(QDate date, int hour)
{
    return HourPoint(date.toJulianDay()) * 24 + hour;
}

QDate DateOfPoint(HourPoint point)
{
    // Points of the years a meter is read in are positive: plain division.
    return QDate::fromJulianDay(point / 24);
}

int HourOfPoint(HourPoint point)
{
    return int(point % 24);
}

QString HourPointText(HourPoint point)
{
    return QStringLiteral("%1T%2:59")
        .arg(DateOfPoint(point).toString(QStringLiteral("yyyy-MM-dd")))
        .arg(HourOfPoint(point), 2, 10, QLatin1Char('0'));
}
