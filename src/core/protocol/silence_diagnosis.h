#pragma once

#include <QByteArray>
#include <QString>

// What the line carried while a meter was asked and did not answer: nothing
// at all (no adapter, a broken wire, an unpowered meter, a wrong address),
// or bytes that were no answer of the meter (noise, another speed).
enum class LineHeard {
    Nothing,
    NotAnAnswer,
};

// What the line heard, from all that arrived during the unanswered exchange.
LineHeard LineHeardOf(const QByteArray& arrived);

// "QLM не соединился", then what the line saw and what to check.
QString SilentMeterText(LineHeard heard);

// The line went in the middle of a read: what was kept of the records
// planned ("Связь со счётчиком потеряна: прочитано 12 записей из 32").
QString LineLostText(int recordsRead, int recordsPlanned);

// "запись", "записи" or "записей", as Russian counts `count`.
QString RecordsWord(int count);
