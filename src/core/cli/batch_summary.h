#pragma once

#include "cli/read_command.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The statuses a meter's read ends with, besides an error's own text.
inline const QString StatusOk = QStringLiteral("ok");
inline const QString StatusPartial = QStringLiteral("частично");
inline const QString StatusNoAnswer = QStringLiteral("нет ответа");
inline const QString StatusInterrupted = QStringLiteral("прервано");
// A meter the run never asked anything: its line could not be opened, was
// lost before it, or the run was stopped first. The note says why.
inline const QString StatusNotReached = QStringLiteral("не опрошен");

// Why a meter was never asked, besides the system's message for its port.
inline const QString LineLostBeforeText = QStringLiteral("линия потеряна до опроса");
inline const QString StoppedBeforeText = QStringLiteral("прервано до опроса");

// How one meter's read ended.
struct MeterOutcome {
    QString target;        // the address, or the telephone number
    QString serial;        // as the summary shows it (SerialShown); empty when the meter did not give it
    QString failure;       // an error's text, or the link's status when it
                           // never reached the meter ("модем не соединился")
    bool interrupted = false; // Ctrl+C, a signal or a lost line cut the read short
    int answered = 0;      // records whose three requests were answered
    int asked = 0;         // records the read was to read
    QString totalVolume;   // the totals row, trimmed
    QString totalTime;
    QString file;          // the table's file in the batch's folder; empty when none was written
    QString notKept;       // why the history could not keep the read; empty when it kept it or was not asked to
    int askedAgain = 0;    // requests written again because their reply stayed out or held no number
    int recheckedRecords = 0; // records asked again because they contradicted the record before
    // A phone book entry whose number an earlier entry has: the call went to
    // that entry (its target), read once; this line repeats its outcome.
    QString sameNumberAs;
    // The line's learned delay, in ms, when it answered slower than the
    // link's own wait; 0 otherwise.
    int lineDelayMs = 0;
    // What the line saw of a meter that did not say who it is; empty when it did.
    QString silence;
    // Why the meter was never asked (StatusNotReached); empty when it was.
    QString notReached;
    // The last hour a read the present cut short took, as the table's "по"
    // ("2014-10-14T04:59"); empty for a read that ran to its period's end.
    QString readToPresent;
};

// The records a read of `period` is to read: the base record and one an
// hour (a day read) or a day (a month read).
int PeriodRecordCount(const ReadPeriod& period);

// A meter never asked, for the reason given.
MeterOutcome NotReachedOutcome(const QString& target, const QString& reason, int asked);

// What the meter's line on standard error adds after its records: how many
// requests and records were asked again, or nothing when none was.
QString AskedAgainText(const MeterOutcome& outcome);

// "не опрошен" for a meter never asked, "ok" when every record asked was
// answered, "частично" when some were, "нет ответа" when the meter answered
// nothing (nor its serial number), "прервано" for a read cut short, or the
// failure's text.
QString StatusOf(const MeterOutcome& outcome);
// True when the meter gave everything that was asked.
bool FullyRead(const MeterOutcome& outcome);

// The fields of a summary line, in this order. Lines written before a
// field was added lack it: read them with value().
enum SummaryField {
    TargetField,
    SerialField,
    StatusField,
    AnsweredField,
    AskedField,
    VolumeField,
    TimeField,
    FromField,      // the period's start, as the tables' "с"
    ToField,        // the period's end, as the tables' "по"
    DirectionField, // "прямой" or "обратный"
    FileField,      // the meter's table, when one was written
    NoteField,      // what a reader should know of the line (SummaryNotes)
    SummaryFieldCount
};

// What every line of one summary says of the period read.
struct SummaryPeriod {
    QString from;
    QString to;
    QString direction;
};
// A day read from hour h runs from that hour to the same hour of the next
// day; a month read from its day to the same day of the next month.
SummaryPeriod SummaryPeriodOf(const ReadPeriod& period, bool reverse);

// The summary file: a heading line, then a line per meter in the order of
// the batch; RFC 4180 CSV, UTF-8 with a byte-order mark, CR LF.
QByteArray SummaryHeading();
QStringList SummaryFields(const MeterOutcome& outcome, const SummaryPeriod& period);
// The lines as they go into the file: each line's note made afresh from
// all the lines (SummaryNotes).
QByteArray SummaryFile(const QList<QStringList>& lines);
// The notes of each line: first what was said of the read as it ended (an
// entry whose number an earlier entry has, a slow line, a read that ends at
// the present, why a meter was never asked), kept as written; then what is
// made from all the lines: a serial number no file can be named by, and a
// serial number another meter of the same summary gave too (both lines name
// the other meter; the lines of one number are one meter); and, last, a read
// the history could not keep.
QStringList SummaryNotes(const QList<QStringList>& lines);
// The lines of a summary file by their first field (the target), so a
// resumed batch keeps those of the meters it skips.
QMap<QString, QStringList> ParseSummary(const QByteArray& file);

// The table a resumed batch may keep for a summary line: the file of a read
// that ended by itself ("ok" or "частично"), when it names a file of the
// folder itself; empty for a read that was cut short, got no answer or
// failed, which is read again.
QString FinishedFileOf(const QStringList& line);
// Whether a line's read, cut short by the present before its period's end
// (`period`), could take more of the period at `now`: a resumed batch then
// reads it again. False for a read that ran to its period's end.
bool PresentMovedOn(const QStringList& line, const SummaryPeriod& period, bool dayMode, const QDateTime& now);

// The fields of one CSV line (no line break inside a field).
QStringList SplitCsvLine(const QString& line);

// A text of several lines (a server's reason) on one: each line trimmed,
// joined by a blank. A summary line and a line of standard error hold no break.
QString OneLine(const QString& text);

// The note of an entry read as another entry of the same number.
QString SameNumberNote(const QString& firstEntry);
// The note of a line slower than the link's own wait: its learned delay.
QString LineDelayNote(int delayMs);
// The note of a read the present cut short, as the read's own table says it.
QString PresentCutNote();

// The note of a read the history could not keep, and why, on one line.
QString NotKeptNote(const QString& reason);
// The message a read the history could not keep is shown with, after the
// store's own message.
QString NotKeptMessage(const QString& storeMessage);

// The exit code of a run, the first that applies: 128 + the signal that
// ended it (130 Ctrl+C, 143 SIGTERM, 129 SIGHUP), 3 when the line could not
// be opened or was lost, 5 when a file could not be written, 4 when the
// history could not keep a read ("read, not kept": what was read is in the
// files all the same), 1 when a meter or a record went unanswered, 0 when
// all was read, written and kept.
int ExitCodeOf(int signal, bool lineFailed, bool fileFailed, bool notKept, bool allRead);

// "1:05" (minutes and seconds) or "1:02:03" for a time left in seconds.
QString TimeLeftText(int seconds);
