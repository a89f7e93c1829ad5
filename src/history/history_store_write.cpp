// Keeping reads: one transaction each (or one for many), the meter found or
// added, the read, its records many rows to a statement.
#include "history_store.h"

#include "history_error.h"
#include "history_values.h"

#include <QSqlQuery>
#include <QStringList>

using namespace history_values;

namespace {

using Problem = HistoryError::Problem;

// Records go in by one INSERT of many rows: a month read is one statement.
constexpr qsizetype RecordsPerInsert = 32;
// Must equal the number of columns named in InsertRecords and of values bound for each row there:
// 16 single values and 6 cells. A full statement of 32 rows binds 704 values.
constexpr int RecordColumns = 22;

// The macro must expand to a string literal, since QStringLiteral accepts nothing else.
QString ProgramVersion()
{
    return QStringLiteral(QLM_PROGRAM_VERSION);
}

// One row of positional marks in brackets: a count of 3 gives "(?,?,?)".
QString Placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}


} // namespace

// Goes through KeepAll so that a single read gets a transaction too. KeepAll returns one id for
// each read or throws, so first() has an element to take.
std::int64_t HistoryStore::Keep(const KeptRead& read)
{
    return KeepAll({read}).first();
}

// All the reads are kept or none: an exception from any of them undoes those before it and goes on
// to the caller. The ids are in the order of the reads, and an empty list gives an empty result.
QList<std::int64_t> HistoryStore::KeepAll(const QList<KeptRead>& reads)
{
    QList<std::int64_t> ids;
    Begin();
    try {
        for (const KeptRead& read : reads)
            ids.append(KeepOne(read));
    } catch (...) {
        Rollback();
        throw;
    }
    Commit();
    return ids;
}

// Finds the meter's row by its key, adding it when new, then brings its details up to date. It
// runs inside the transaction of KeepAll, so a read that fails later takes a newly added meter
// back with it.
std::int64_t HistoryStore::MeterIdFor(const KeptMeter& meter)
{
    const QString failure = QStringLiteral("Чтение не записано в журнал чтений: %1").arg(location_.Name());
    const QString key = MeterKey(meter);
    // Inserting first and ignoring a conflict avoids a separate check for existence. It relies on
    // meter_key being unique. A skipped insert returns no row, so the id is looked up afterwards
    // in either case.
    QSqlQuery& insert = Prepared(QStringLiteral("meter-insert"),
                                 QStringLiteral("INSERT INTO qlm_meter (meter_key, link_kind) VALUES (?, ?) "
                                                "ON CONFLICT (meter_key) DO NOTHING"));
    insert.addBindValue(key);
    insert.addBindValue(LinkName(meter.link));
    if (!insert.exec())
        Fail(insert, failure);
    QSqlQuery& find = Prepared(QStringLiteral("meter-find"), QStringLiteral("SELECT id FROM qlm_meter WHERE meter_key = ?"));
    find.addBindValue(key);
    if (!find.exec() || !find.next())
        Fail(find, failure);
    const std::int64_t id = find.value(0).toLongLong();
    find.finish();
    // What the meter said of itself last; a diameter it did not give keeps the
    // one it gave before, a number dialled without a note keeps the note it
    // had (the same number only: SET and WHERE read the row as it was). A
    // meter that says what it said before leaves its row as it is: a row
    // written again for every read leaves a dead copy behind each time,
    // and the meter list reads through them.
    const QString note = QStringLiteral("COALESCE(?, CASE WHEN phone = ? THEN phone_note END)");
    // IS DISTINCT FROM treats two NULLs as equal, where <> would yield NULL and miss a change to
    // or from NULL. The note expression stands in both halves and brings two placeholders each
    // time.
    QSqlQuery& update = Prepared(QStringLiteral("meter-update"),
                                 QStringLiteral("UPDATE qlm_meter SET serial = ?, port = ?, address = ?, link_kind = ?, "
                                                "phone = ?, phone_note = %1, diameter = COALESCE(?, diameter) "
                                                "WHERE id = ? AND (serial IS DISTINCT FROM ? OR port IS DISTINCT FROM ? "
                                                "OR address IS DISTINCT FROM ? OR link_kind IS DISTINCT FROM ? "
                                                "OR phone IS DISTINCT FROM ? OR phone_note IS DISTINCT FROM %1 "
                                                "OR diameter IS DISTINCT FROM COALESCE(?, diameter))")
                                     .arg(note));
    // The SET and the WHERE take the same eight values in the same order, with the id between them
    // after the first pass: 17 in all. A column added to one half must be added to the other and
    // bound here.
    for (int twice = 0; twice < 2; ++twice) {
        update.addBindValue(Text(meter.serial.trimmed()));
        update.addBindValue(Text(meter.port));
        update.addBindValue(meter.address);
        update.addBindValue(LinkName(meter.link));
        update.addBindValue(Text(meter.phoneNumber));
        // The note comes before the second binding of the phone number, as in the COALESCE. If the
        // row has number A with a note, a read by A without a note keeps it, while a read by
        // number B without one sets it to NULL.
        update.addBindValue(Text(meter.phoneNote.trimmed()));
        update.addBindValue(Text(meter.phoneNumber));
        update.addBindValue(Text(meter.diameter));
        if (twice == 0)
            update.addBindValue(qint64(id));
    }
    if (!update.exec())
        Fail(update, failure);
    return id;
}

// Runs several statements and opens no transaction itself; KeepAll provides it. The order is fixed
// by the ids: the read needs the meter's, the records need the read's.
std::int64_t HistoryStore::KeepOne(const KeptRead& read)
{
    const QString failure = QStringLiteral("Чтение не записано в журнал чтений: %1").arg(location_.Name());
    const std::int64_t meterId = MeterIdFor(read.meter);

    // The lowest and highest points are searched for, without relying on the order of the records:
    // 105, 103, 104 gives 103 and 105. Answers and Hours choose reads by these two columns.
    // Without records both stay NULL, which no comparison there matches.
    std::optional<HourPoint> first;
    std::optional<HourPoint> last;
    for (const KeptRecord& record : read.records) {
        first = first ? std::min(*first, record.Point()) : record.Point();
        last = last ? std::max(*last, record.Point()) : record.Point();
    }
    QSqlQuery& insert = Prepared(
        QStringLiteral("read-insert"),
        QStringLiteral("INSERT INTO qlm_read (meter_id, day_mode, start_date, start_hour, records_asked, reverse_flow, "
                       "read_at, ending, message, from_text, to_text, total0, total1, total2, total3, total4, total5, "
                       "program_version, first_point, last_point, marked_wrong, read_kind) VALUES %1 RETURNING id")
            .arg(Placeholders(22)));
    insert.addBindValue(qint64(meterId));
    insert.addBindValue(read.dayMode ? 1 : 0);
    insert.addBindValue(DateText(read.startDate));
    insert.addBindValue(read.startHour);
    insert.addBindValue(read.recordsAsked);
    insert.addBindValue(read.reverse ? 1 : 0);
    insert.addBindValue(qint64(read.readAt.toMSecsSinceEpoch()));
    insert.addBindValue(EndingName(read.ending));
    insert.addBindValue(Text(read.message));
    insert.addBindValue(Text(read.fromText));
    insert.addBindValue(Text(read.toText));
    // Present keeps an empty total as an empty text, where Text would make it NULL. The six totals
    // with the 16 other values make up the 22 placeholders.
    for (const QString& total : read.totals)
        insert.addBindValue(Present(total));
    insert.addBindValue(ProgramVersion());
    insert.addBindValue(first ? QVariant(qint64(*first)) : Null(QMetaType::fromType<qint64>()));
    insert.addBindValue(last ? QVariant(qint64(*last)) : Null(QMetaType::fromType<qint64>()));
    insert.addBindValue(read.markedWrong ? 1 : 0);
    insert.addBindValue(ReadKindName(read));
    // RETURNING delivers the new id as a result row, so the statement has to be stepped with
    // next() like a SELECT.
    if (!insert.exec() || !insert.next())
        Fail(insert, failure);
    const std::int64_t readId = insert.value(0).toLongLong();
    insert.finish();

    // 70 records go in as 32, 32 and 6, starting at 0, 32 and 64. A read without records skips the
    // loop, so InsertRecords is not called with a count of 0, which would leave VALUES without
    // rows.
    for (qsizetype from = 0; from < read.records.size(); from += RecordsPerInsert)
        InsertRecords(readId, read.records, from, std::min(RecordsPerInsert, read.records.size() - from));
    return readId;
}

void HistoryStore::InsertRecords(std::int64_t readId, const QList<KeptRecord>& records, qsizetype first, qsizetype count)
{
    QStringList rows;
    for (qsizetype i = 0; i < count; ++i)
        rows.append(Placeholders(RecordColumns));
    // The text depends on the number of rows, so the count is part of the name: a full batch and a
    // remainder of 6 are separate statements.
    QSqlQuery& insert = Prepared(
        QStringLiteral("records-%1").arg(count),
        QStringLiteral("INSERT INTO qlm_record (read_id, record_no, record_date, record_hour, hour_index, hour_point, "
                       "positioned, volume_answered, time_answered, volume_field, volume, time_field, hours_text, "
                       "minutes_text, operating_minutes, label, cell0, cell1, cell2, cell3, cell4, cell5) VALUES ")
            + rows.join(QLatin1Char(',')));
    for (qsizetype i = first; i < first + count; ++i) {
        const KeptRecord& record = records[i];
        insert.addBindValue(qint64(readId));
        // The number is the position in the whole list, not in this batch, so the second batch
        // goes on from 32 and LoadRead can restore the order.
        insert.addBindValue(int(i));
        insert.addBindValue(DateText(record.date));
        insert.addBindValue(record.hour);
        insert.addBindValue(record.hourIndex);
        insert.addBindValue(qint64(record.Point()));
        insert.addBindValue(record.positioned ? 1 : 0);
        insert.addBindValue(record.volumeAnswered ? 1 : 0);
        insert.addBindValue(record.timeAnswered ? 1 : 0);
        insert.addBindValue(Optional(record.volumeField));
        insert.addBindValue(Optional(record.volume));
        insert.addBindValue(Optional(record.timeField));
        insert.addBindValue(Optional(record.hoursText));
        insert.addBindValue(Optional(record.minutesText));
        insert.addBindValue(Optional(record.operatingMinutes));
        insert.addBindValue(Present(record.label));
        for (const QString& cell : record.cells)
            insert.addBindValue(Present(cell));
    }
    if (!insert.exec())
        Fail(insert, QStringLiteral("Чтение не записано в журнал чтений: %1").arg(location_.Name()));
}

// Sets or clears the mark without touching the records. A marked read is still listed by Reads and
// opened by LoadRead, but Answers and Hours pass over it.
void HistoryStore::MarkWrong(std::int64_t readId, bool wrong)
{
    QSqlQuery& update = Prepared(QStringLiteral("mark-wrong"), QStringLiteral("UPDATE qlm_read SET marked_wrong = ? WHERE id = ?"));
    update.addBindValue(wrong ? 1 : 0);
    update.addBindValue(qint64(readId));
    if (!update.exec())
        Fail(update, QStringLiteral("Отметка чтения не записана в журнал чтений: %1").arg(location_.Name()));
    // An UPDATE that matches no row is not an SQL error, so the row count is what reveals an
    // unknown id.
    if (update.numRowsAffected() != 1)
        throw HistoryError(Problem::WriteFailed, QStringLiteral("В журнале чтений нет чтения %1").arg(readId));
}
