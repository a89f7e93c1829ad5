#pragma once

#include "cli/read_command.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// The statuses a meter's read ends with, besides an error's own text.
inline const QString StatusOk = QStringLiteral("ok");
inline const QString StatusPartial = QStringLiteral("частично");
inline const QString StatusNoAnswer = QStringLiteral("нет ответа");
inline const QString StatusInterrupted = QStringLiteral("прервано");

// How one meter's read ended.
struct MeterOutcome {
    QString target;        // the address, or the telephone number
    QString serial;        // as the meter gave it; empty when it did not
    QString failure;       // an error's text, or the link's status when it
                           // never reached the meter ("модем не соединился")
    bool interrupted = false;
    int answered = 0;      // records whose three requests were answered
    int asked = 0;         // records the read was to read
    QString totalVolume;   // the totals row, trimmed
    QString totalTime;
};

// "ok" when every record asked was answered, "частично" when some were,
// "нет ответа" when the meter answered nothing (nor its serial number),
// "прервано" for a read ended by Ctrl+C, or the failure's text.
QString StatusOf(const MeterOutcome& outcome);
// True when the meter gave everything that was asked.
bool FullyRead(const MeterOutcome& outcome);

// The summary file: a heading line, then a line per meter in the order of
// the batch; RFC 4180 CSV, UTF-8 with a byte-order mark, CR LF.
QByteArray SummaryHeading();
QByteArray SummaryLine(const MeterOutcome& outcome);
QByteArray SummaryFile(const QList<QByteArray>& lines);
// The lines of a summary file by their first field (the target), so a
// resumed batch keeps those of the meters it skips.
QMap<QString, QStringList> ParseSummary(const QByteArray& file);

// The fields of one CSV line (no line break inside a field).
QStringList SplitCsvLine(const QString& line);

// <serial>_<start>.csv: the start as YYYY-MM-DD, with Thh for a day read.
// Blanks of the serial are dropped; empty when no serial is left, or when
// it holds anything but digits, a sign or a point.
QString MeterFileName(const QString& serial, const ReadPeriod& period);

// The exit code of a run: 130 when Ctrl+C ended it, 3 when the line could
// not be opened or was lost, 1 when a meter or a record went unanswered,
// 0 when all was read.
int ExitCodeOf(bool interrupted, bool lineFailed, bool allRead);

// "1:05" (minutes and seconds) or "1:02:03" for a time left in seconds.
QString TimeLeftText(int seconds);
