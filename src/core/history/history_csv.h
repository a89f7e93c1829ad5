#pragma once

#include "history/history_lists.h"
#include "history/hours_view.h"
#include "export/csv_dialect.h"

#include <QList>
#include <QStringList>

#include <array>
#include <optional>

// The history for other programs, as rows for CsvDocument.

// One row per held hour of `hours` (as HoursView sorts them): "с" and "по", the
// period the row covers, from the direction's previous hour the history holds
// (`before` holds the one before the first, forward then reverse) to this
// one; the direction; the accumulated volume and the period's volume; the
// accumulated operating time in hours and minutes and the period's minutes;
// the read(s) the values came from; when that read started; "да" where reads
// answered the hour differently. A period value is empty where one of its two
// ends lacks the value.
QList<QStringList> HistoryHoursCsvRows(const QList<HistoryHour>& hours,
                                       const std::array<std::optional<HistoryHour>, 2>& before);

// What each column of HistoryHoursCsvRows holds.
QList<CsvKind> HistoryHoursCsvKinds();

// One row per meter: serial number, line, address or telephone number, the
// start of its latest read and the number of its reads.
QList<QStringList> HistoryMetersCsvRows(const QList<HistoryMeter>& meters);

// What each column of HistoryMetersCsvRows holds.
QList<CsvKind> HistoryMetersCsvKinds();

// A local date-time as the history's CSV writes it: YYYY-MM-DDTHH:MM:SS.
QString HistoryTimeText(const QDateTime& time);
