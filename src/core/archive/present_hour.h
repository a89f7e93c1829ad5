#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// What the meter's archive holds at a moment. The record of hour h of a day
// is the meter's state at h:59: it is in the archive once that hour is over,
// from h + 1 o'clock on. Hours run 0 to 24 as a one-day read counts them,
// hour 24 being hour 0 of the next day. Dates count whole, year included:
// the archive's own index has no year, and an hour not yet over holds the
// same hour of a year before.

// Whether the hour `hour` of `date` is over at `now`.
bool HourIsOver(QDate date, int hour, const QDateTime& now);

// Whether the record being positioned (at `hour` of `recordDate`) is the last
// a read may take at `now`: the read's next record, an hour later in a
// one-day read or a day later at the same hour in a one-month read, is not
// in the archive yet.
bool RecordReachesPresent(bool dayMode, QDate recordDate, int hour, const QDateTime& now);

// Why a read whose first record is hour `hour` of `start` cannot be made at
// `now`: that record is not in the archive yet. Empty when it can be made.
QString PeriodNotStartedMessage(QDate start, int hour, const QDateTime& now);

// The first day a period may start on at `now`: the archive holds a year of
// hours, and the slots of the day a year before today are already being
// rewritten with today's. Starting a day later leaves a meter whose clock
// runs ahead of the computer's by up to a day its year's hours. 29 February
// a year before a common year's 28 February is still held; a year before
// 29 February the archive holds from 1 March on.
QDate EarliestPeriodStart(const QDateTime& now);

// Whether a period starting on `start` lies inside the year the archive
// holds at `now` (its end may run past the present: the read ends there).
bool PeriodStartHeld(QDate start, const QDateTime& now);

// Why a period starting on `start` cannot be read at `now` because its hours
// were written over by the year since; empty when it can.
QString PeriodTooOldMessage(QDate start, const QDateTime& now);

// Why a read whose first record is hour `hour` of `start` cannot be made at
// `now`, older than the archive's year or not in it yet; empty when it can.
QString PeriodOutsideArchiveMessage(QDate start, int hour, const QDateTime& now);
