#pragma once

#include "history/history_lists.h"

#include <QString>
#include <QStringList>

// The texts of the journal's lists: a row per meter and a row per read.

// Serial number ("нет" when the meter gave none), address or number
// ("адрес 7, /dev/ttyUSB0"; "89161234567 Насосная, адрес 7" behind a modem,
// the number's note after it), the
// start of its latest read (dd.MM.yyyy hh:mm) and the number of its reads.
QStringList JournalMeterCells(const HistoryMeter& meter);
QStringList JournalMeterHeadings();

// Period ("сутки с 14.10.2014 05:59", "месяц с 01.09.2014 00:59"), direction,
// when it was read, how it ended with the records answered ("весь период,
// 25 из 25"), and "да" for a read marked wrong.
QStringList JournalReadCells(const HistoryReadSummary& read);
QStringList JournalReadHeadings();

// A read's period: "сутки с 14.10.2014 05:59", "месяц с 01.09.2014 00:59".
QString ReadPeriodText(bool dayMode, QDate startDate, int startHour);
// A range read's, from its base record with the hours after it:
// "часы с 14.10.2014 05:59, 8 ч".
QString RangePeriodText(QDate startDate, int startHour, int hours);

// How the main window names a read opened from the history: "Чтение из
// истории: № 20017, сутки с 14.10.2014 05:59, прямой, прочитано 20.10.2014
// 12:30" (no number when the meter gave none).
QString PastReadCaption(const KeptRead& read);

// How a read ended, in a word or two, with the error's text after it.
QString ReadEndingText(ReadEnding ending, const QString& message);
