/*
 * Turns the outcome of each meter's read into a line of the batch's summary CSV, and reads such a
 * file back for a resumed batch. SummaryFields lays out one line with the note known when the read
 * ended; SummaryFile then has SummaryNotes remake the notes from all lines together before it
 * writes them. ParseSummary gives the lines back by target, and FinishedFileOf and PresentMovedOn
 * judge from a line whether its table can stay or the read could go further. The note prefixes tie
 * the two directions together, since parts of a note are recognised by their wording.
 */
#include "cli/batch_summary.h"

#include "archive/date_steps.h"
#include "archive/hour_index.h"
#include "archive/present_hour.h"
#include "cli/batch_files.h"
#include "cli/cli_text.h"
#include "export/delimited_text.h"
#include "export/statistics_export.h"

namespace {

const QByteArray Bom("\xEF\xBB\xBF");
// These prefixes are both written into notes and searched for in SummaryNotes. If the wording
// changes, notes in summaries already on disk are no longer recognised when their lines are
// written again.
const QString NotKeptPrefix = QStringLiteral("чтение не сохранено в журнале");
const QString SameNumberPrefix = QStringLiteral("тот же номер, что и ");
const QString LineDelayPrefix = QStringLiteral("задержка линии ");
const QByteArray LineEnd("\r\n");

QByteArray JoinFields(const QStringList& fields)
{
    QStringList quoted;
    for (const QString& field : fields)
        quoted.append(CsvField(field));
    return quoted.join(QLatin1Char(',')).toUtf8() + LineEnd;
}

} // namespace

int PeriodRecordCount(const ReadPeriod& period)
{
    // The added record is the base: a day read has 24 hours and the base, and a read starting in
    // October has 31 days and the base, 32 records.
    return period.dayMode ? 25 : DaysInMonthOf(period.start.year(), period.start.month()) + 1;
}

// The reason must not be empty: StatusOf knows an unasked meter only by it, and would otherwise
// report that the meter gave no answer.
MeterOutcome NotReachedOutcome(const QString& target, const QString& reason, int asked)
{
    MeterOutcome outcome;
    outcome.target = target;
    outcome.notReached = reason;
    outcome.asked = asked;
    return outcome;
}

bool FullyRead(const MeterOutcome& outcome)
{
    // Without the test for asked > 0, a read of 0 records out of 0 would count as complete.
    return outcome.notReached.isEmpty() && outcome.failure.isEmpty() && !outcome.interrupted && !outcome.serial.isEmpty() && outcome.asked > 0
        && outcome.answered == outcome.asked;
}

QString StatusOf(const MeterOutcome& outcome)
{
    // The first condition that holds names the status, so a read cut short before any record came
    // is shown as interrupted, not as unanswered.
    if (!outcome.notReached.isEmpty())
        return StatusNotReached;
    if (!outcome.failure.isEmpty())
        return outcome.failure;
    if (outcome.interrupted)
        return StatusInterrupted;
    if (outcome.serial.isEmpty() || outcome.answered == 0)
        return StatusNoAnswer;
    // The earlier returns have ruled out everything but the counts, so here FullyRead only tells
    // whether all the records asked for were answered.
    return FullyRead(outcome) ? StatusOk : StatusPartial;
}

SummaryPeriod SummaryPeriodOf(const ReadPeriod& period, bool reverse)
{
    // The records the read asks for, as the read steps through them.
    const int lastRecordNo = period.dayMode ? 24 : DaysInMonthOf(period.start.year(), period.start.month());
    RecordPlace place{period.start, period.dayMode ? period.hour : 0};
    const QString from = RecordDateTime(ReadRecord{place.date, place.hour});
    // The start is the base record itself, so 24 steps lead to the 25th record of a day read.
    // Stepping with NextRecordPlace keeps the end in line with the read's own order of records.
    for (int record = 0; record < lastRecordNo; ++record)
        place = NextRecordPlace(place, lastRecordNo);
    return {from, RecordDateTime(ReadRecord{place.date, place.hour}),
            reverse ? QStringLiteral("обратный") : QStringLiteral("прямой")};
}

QByteArray SummaryHeading()
{
    return JoinFields({QStringLiteral("адрес/номер"), QStringLiteral("серийный номер"), QStringLiteral("состояние"),
                       QStringLiteral("записей получено"), QStringLiteral("записей запрошено"),
                       QStringLiteral("V м3"), QStringLiteral("T н,ч.мин"), QStringLiteral("с"), QStringLiteral("по"),
                       QStringLiteral("направление"), QStringLiteral("файл"), QStringLiteral("примечание")});
}

QStringList SummaryFields(const MeterOutcome& outcome, const SummaryPeriod& period)
{
    // The order of the parts matters. The same-number part must come first, because SummaryNotes
    // looks for it at the start of the note, and the history's part last, because everything from
    // its prefix onward is carried over as one piece.
    QStringList note;
    if (!outcome.sameNumberAs.isEmpty())
        note.append(SameNumberNote(outcome.sameNumberAs));
    if (outcome.lineDelayMs > 0)
        note.append(LineDelayNote(outcome.lineDelayMs));
    if (!outcome.readToPresent.isEmpty())
        note.append(PresentCutNote());
    if (!outcome.silence.isEmpty())
        note.append(outcome.silence);
    if (!outcome.notReached.isEmpty())
        note.append(OneLine(outcome.notReached));
    if (!outcome.notKept.isEmpty())
        note.append(NotKeptNote(outcome.notKept));
    // A read the present cut short covers the hours up to the last it took.
    const QString to = outcome.readToPresent.isEmpty() ? period.to : outcome.readToPresent;
    // The values stand in the order of SummaryField, by which the lines are indexed after they are
    // read back; a new field needs its place in the enum, here and in SummaryHeading.
    return {outcome.target, outcome.serial, StatusOf(outcome), QString::number(outcome.answered),
            QString::number(outcome.asked), outcome.totalVolume, outcome.totalTime, period.from, to,
            period.direction, outcome.file, note.join(QStringLiteral("; "))};
}

QString OneLine(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.trimmed();
    // Blank lines are dropped after trimming, so "a\r\n\r\n b" becomes "a b" with a single blank
    // between.
    lines.removeAll(QString());
    return lines.join(QLatin1Char(' '));
}

QString NotKeptMessage(const QString& storeMessage)
{
    return QStringLiteral("Чтение не сохранено в журнале: ") + storeMessage;
}

QString SameNumberNote(const QString& firstEntry)
{
    return SameNumberPrefix + QStringLiteral("«%1»: прочитан один раз").arg(firstEntry);
}

QString LineDelayNote(int delayMs)
{
    return LineDelayPrefix + QStringLiteral("%1 мс").arg(delayMs);
}

QString PresentCutNote()
{
    return QStringLiteral("чтение дошло до текущего часа");
}

QString NotKeptNote(const QString& reason)
{
    return NotKeptPrefix + QStringLiteral(": ") + OneLine(reason);
}

// Builds each note anew instead of adding to the old one. Remarks about serial numbers from an
// earlier pass are left out and made again from the present lines, so rewriting a summary neither
// doubles them nor keeps one that no longer holds.
QStringList SummaryNotes(const QList<QStringList>& lines)
{
    // The own note's part that names the entry of the same number, or nothing.
    const auto sameNumberPart = [](const QStringList& line) {
        const QString own = line.value(NoteField);
        // Only a note that starts with the prefix counts, which relies on SummaryFields putting
        // this part first.
        if (!own.startsWith(SameNumberPrefix))
            return QString();
        const qsizetype end = own.indexOf(QStringLiteral("; "));
        return end < 0 ? own : own.left(end);
    };
    QStringList notes;
    for (const QStringList& line : lines) {
        const QString serial = line.value(SerialField);
        // Said of the read when it ended, not made from the lines: kept as
        // written, the history's part (reason and all) always last.
        const QString own = line.value(NoteField);
        const qsizetype notKept = own.indexOf(NotKeptPrefix);
        // A meter never asked has nothing made from the lines: its note is
        // all its own (why it was not asked, and the entry it repeats).
        const bool notReached = line.value(StatusField) == StatusNotReached;
        QStringList note;
        // The history's part is cut off before the split because its reason may itself contain ";
        // ", and the pieces would then be dropped by the filter below.
        for (const QString& part : (notKept >= 0 ? own.left(notKept) : own).split(QStringLiteral("; "))) {
            const QString kept = part.trimmed();
            if (kept.isEmpty())
                continue;
            if (notReached || kept.startsWith(SameNumberPrefix) || kept.startsWith(LineDelayPrefix)
                || kept == PresentCutNote())
                note.append(kept);
        }
        // An entry that repeats another's number naturally shows the same serial number, so such
        // lines are left out of the comparison on both sides.
        const QString sameNumber = sameNumberPart(line);
        if (!serial.isEmpty() && SerialForName(serial).isEmpty())
            note.append(QStringLiteral("серийный номер не годится для имени файла"));
        QStringList same;
        for (const QStringList& other : lines) {
            // The lines of one number tell of one call, not of two meters.
            if (!sameNumber.isEmpty() || !sameNumberPart(other).isEmpty())
                continue;
            // Unanswered meters have empty serial numbers and must not match each other. Comparing
            // targets keeps a line from naming itself. If addresses 3 and 7 both gave "20001", the
            // line of 3 names 7 and the line of 7 names 3.
            if (!serial.isEmpty() && other.value(SerialField) == serial && other.value(TargetField) != line.value(TargetField))
                same.append(other.value(TargetField));
        }
        if (!same.isEmpty())
            note.append(QStringLiteral("серийный номер как у ") + same.join(QStringLiteral(", ")));
        if (notKept >= 0)
            note.append(own.mid(notKept));
        notes.append(note.join(QStringLiteral("; ")));
    }
    return notes;
}

QByteArray SummaryFile(const QList<QStringList>& lines)
{
    // The notes depend on all the lines, so they are made before the first line is written;
    // notes[i] belongs to lines[i].
    const QStringList notes = SummaryNotes(lines);
    QByteArray file = Bom + SummaryHeading();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringList fields = lines[i];
        // A line from an older summary can be shorter than the enum, and assigning to the note's
        // index would then run past the end of the list.
        while (fields.size() < SummaryFieldCount)
            fields.append(QString());
        fields[NoteField] = notes[i];
        file += JoinFields(fields);
    }
    return file;
}

QMap<QString, QStringList> ParseSummary(const QByteArray& file)
{
    // Works on a copy, because the byte-order mark has to go only when it is there: a file saved
    // again by another program may lack it.
    QByteArray bytes = file;
    if (bytes.startsWith(Bom))
        bytes.remove(0, Bom.size());
    QMap<QString, QStringList> lines;
    // Lines are split before quotes are looked at, so a line break inside a quoted field would
    // tear the line apart. This is why reasons of several lines go through OneLine before they
    // reach a note.
    const QList<QByteArray> raw = bytes.split('\n');
    for (qsizetype i = 1; i < raw.size(); ++i) { // line 0 is the heading
        QByteArray line = raw[i];
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QStringList fields = SplitCsvLine(QString::fromUtf8(line));
        // A target that occurs twice keeps its last line, and the map is ordered by target, not by
        // the order of the file.
        if (!fields.isEmpty())
            lines.insert(fields.first(), fields);
    }
    return lines;
}

QString FinishedFileOf(const QStringList& line)
{
    const QString status = line.value(StatusField);
    const QString file = line.value(FileField);
    // Only a name of the folder itself: the summary may have been edited.
    if (file.contains(QLatin1Char('/')) || file.startsWith(QLatin1Char('.')))
        return {};
    return status == StatusOk || status == StatusPartial ? file : QString();
}

bool PresentMovedOn(const QStringList& line, const SummaryPeriod& period, bool dayMode, const QDateTime& now)
{
    const QString to = line.value(ToField);
    // An end equal to the period's own means the read ran its full length, so there is nothing
    // more to take however late it is now.
    if (to.isEmpty() || to == period.to)
        return false;
    // "по" is the last record's hour h as "yyyy-MM-ddThh:59".
    const QDateTime last = QDateTime::fromString(to, QStringLiteral("yyyy-MM-ddTHH:mm"));
    if (!last.isValid())
        return false;
    // Only the date and hour matter: "2014-10-14T04:59" asks about hour 4 of that day.
    return !RecordReachesPresent(dayMode, last.date(), last.time().hour(), now);
}

QStringList SplitCsvLine(const QString& line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one, and the second is skipped so that it
            // does not close the field. The text "a ""b""",c gives the fields a "b" and c.
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no comma after it and is added here. An empty line therefore gives one
    // empty field, and "a," gives two fields.
    fields.append(field);
    return fields;
}

int ExitCodeOf(int signal, bool lineFailed, bool fileFailed, bool notKept, bool allRead)
{
    if (signal > 0)
        return 128 + signal;
    if (lineFailed)
        return 3;
    if (fileFailed)
        return 5;
    if (notKept)
        return 4;
    return allRead ? 0 : 1;
}

QString TimeLeftText(int seconds)
{
    // A negative estimate is shown as "0:00".
    seconds = std::max(seconds, 0);
    const int hours = seconds / 3600;
    // For 3723 seconds this gives 62 % 60 = 2 minutes, with 1 hour and 3 seconds beside it:
    // "1:02:03".
    const int minutes = seconds / 60 % 60;
    const int rest = seconds % 60;
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(rest, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, QLatin1Char('0'));
}

QString AskedAgainText(const MeterOutcome& outcome)
{
    // Each part brings its own leading comma, so the result can be put straight after the record
    // count, and is empty when nothing was repeated.
    QString text;
    if (outcome.askedAgain > 0)
        text += CliText("progress", ", %1 asked again").arg(outcome.askedAgain);
    if (outcome.recheckedRecords > 0)
        text += CliText("progress", ", %1 records checked again").arg(outcome.recheckedRecords);
    return text;
}
