#pragma once

#include <QDate>
#include <QString>

#include <cstdint>

// An hour of the meter's archive as one number, so hours of any date sort and
// subtract: the Julian day times 24 plus the hour. The hour 24 of a day read
// is hour 0 of the next day, as the archive files it.
using HourPoint = std::int64_t;

HourPoint HourPointOf(QDate date, int hour);
QDate DateOfPoint(HourPoint point);
int HourOfPoint(HourPoint point);

// The point as the table's CSV gives a record's time: YYYY-MM-DDTHH:59, the
// end of the hour whose count the archive keeps under it.
QString HourPointText(HourPoint point);
