// What the history gives back: its meters, a meter's reads, the hours view,
// one read whole.
#include "history_store.h"

#include "history_error.h"
#include "history_values.h"

#include <QSqlQuery>

using namespace history_values;

namespace {

using Problem = HistoryError::Problem;

} // namespace

// Whether `key` is null, not whether it is empty, picks the form: a null QString lists all meters,
// while an empty one that is not null is still searched for as a key. The two forms differ in
// their SQL, so each is prepared under its own name.
QList<HistoryMeter> HistoryStore::MetersWhere(const QString& key)
{
    // Every meter, or the one of `key`. Each meter's latest read and its
    // count are looked up in the index of its reads by time: a join grouped
    // by meter would visit every read of the history.
    QSqlQuery& query = Prepared(
        key.isNull() ? QStringLiteral("meters") : QStringLiteral("meter"),
        QStringLiteral("SELECT m.id, m.serial, m.port, m.address, m.link_kind, m.phone, m.diameter, "
                       "(SELECT MAX(r.read_at) FROM qlm_read r WHERE r.meter_id = m.id), "
                       "(SELECT COUNT(*) FROM qlm_read r WHERE r.meter_id = m.id), m.phone_note "
                       "FROM qlm_meter m %1ORDER BY m.serial, m.meter_key")
            .arg(key.isNull() ? QString() : QStringLiteral("WHERE m.meter_key = ? ")));
    // Only the text with the WHERE has a placeholder, so this test must stay the same as the one
    // that built the text.
    if (!key.isNull())
        query.addBindValue(key);
    if (!query.exec())
        Fail(query, ReadFailure());
    QList<HistoryMeter> meters;
    while (query.next()) {
        HistoryMeter meter;
        meter.id = query.value(0).toLongLong();
        meter.serial = query.value(1).toString();
        meter.port = query.value(2).toString();
        meter.address = query.value(3).toInt();
        meter.link = LinkOf(query.value(4).toString());
        meter.phoneNumber = query.value(5).toString();
        meter.diameter = query.value(6).toString();
        // MAX over no reads is NULL, and reading that as a number would give 0, a time in 1970. A
        // meter without reads keeps the default lastReadAt instead, and its count is a plain 0.
        if (!query.value(7).isNull())
            meter.lastReadAt = TimeOf(query.value(7));
        meter.reads = query.value(8).toInt();
        meter.phoneNote = query.value(9).toString();
        meters.append(meter);
    }
    // The rows are copied into the list by now. finish() ends the result set but leaves the
    // statement prepared for its next run.
    query.finish();
    return meters;
}

QList<HistoryMeter> HistoryStore::Meters()
{
    // QString() is null, which MetersWhere takes as "no key"; an empty literal here would look for
    // a meter with an empty key.
    return MetersWhere(QString());
}

// The key is formed by MeterKey, as MeterIdFor forms it when a meter is stored, so both sides
// agree on its shape. Only the serial is filled in here. The key is unique in the table, so the
// list holds one meter or none, and none comes back as nullopt.
std::optional<HistoryMeter> HistoryStore::MeterBySerial(const QString& serial)
{
    KeptMeter key;
    key.serial = serial;
    const QList<HistoryMeter> meters = MetersWhere(MeterKey(key));
    return meters.isEmpty() ? std::nullopt : std::optional<HistoryMeter>(meters.first());
}

// Newest reads come first, and reads of the same time are ordered by falling id, so the order does
// not vary between calls. A meter without reads, or an unknown id, gives an empty list.
QList<HistoryReadSummary> HistoryStore::Reads(std::int64_t meterId)
{
    QSqlQuery& query = Prepared(
        QStringLiteral("reads"),
        QStringLiteral("SELECT r.id, r.day_mode, r.start_date, r.start_hour, r.reverse_flow, r.read_at, r.ending, "
                       "r.message, r.records_asked, r.marked_wrong, "
                       "(SELECT COUNT(*) FROM qlm_record c WHERE c.read_id = r.id), "
                       "(SELECT COUNT(*) FROM qlm_record c WHERE c.read_id = r.id AND c.positioned = 1 "
                       "AND c.volume_answered = 1 AND c.time_answered = 1), r.read_kind "
                       "FROM qlm_read r WHERE r.meter_id = ? ORDER BY r.read_at DESC, r.id DESC"));
    query.addBindValue(qint64(meterId));
    if (!query.exec())
        Fail(query, ReadFailure());
    QList<HistoryReadSummary> reads;
    while (query.next()) {
        HistoryReadSummary read;
        read.id = query.value(0).toLongLong();
        read.dayMode = query.value(1).toInt() != 0;
        read.startDate = DateOf(query.value(2));
        read.startHour = query.value(3).toInt();
        read.reverse = query.value(4).toInt() != 0;
        read.readAt = TimeOf(query.value(5));
        read.ending = EndingOf(query.value(6).toString());
        read.message = query.value(7).toString();
        read.recordsAsked = query.value(8).toInt();
        read.markedWrong = query.value(9).toInt() != 0;
        read.records = query.value(10).toInt();
        // Counts a record only when it is positioned and both its volume and its time were
        // answered. With 24 records kept, 4 of them lacking a time, `records` is 24 and `answered`
        // is 20.
        read.answered = query.value(11).toInt();
        read.range = IsRangeKind(query.value(12));
        reads.append(read);
    }
    query.finish();
    return reads;
}

// A read is taken when its span overlaps the range: for 100 to 120, a read of points 90 to 110
// qualifies and brings its records 90 to 99 as well. Callers must therefore filter by point
// themselves. Reads marked wrong are left out, and the rows come in no promised order.
QList<HourAnswer> HistoryStore::Answers(std::int64_t meterId, HourPoint from, HourPoint to, int direction)
{
    // direction: 0 forward, 1 reverse, -1 both. Every record of each read
    // that reaches into the range, answered or not: the records asked say
    // which hours were asked, and those just outside the range bound the
    // spans of unanswered hours inside it.
    QSqlQuery& query = Prepared(
        QStringLiteral("answers"),
        QStringLiteral("SELECT c.hour_point, r.reverse_flow, r.id, r.read_at, c.record_no, c.volume, c.operating_minutes "
                       "FROM qlm_read r JOIN qlm_record c ON c.read_id = r.id "
                       "WHERE r.meter_id = ? AND r.marked_wrong = 0 AND r.last_point >= ? AND r.first_point <= ? "
                       "AND (? < 0 OR r.reverse_flow = ?)"));
    query.addBindValue(qint64(meterId));
    query.addBindValue(qint64(from));
    query.addBindValue(qint64(to));
    // Bound twice because the condition has two placeholders. With -1 the first half is true for
    // every read; with 0 or 1 it is false, and the second half compares against the stored
    // reverse_flow.
    query.addBindValue(direction);
    query.addBindValue(direction);
    if (!query.exec())
        Fail(query, ReadFailure());
    QList<HourAnswer> answers;
    while (query.next()) {
        HourAnswer answer;
        answer.point = query.value(0).toLongLong();
        answer.reverse = query.value(1).toInt() != 0;
        answer.readId = query.value(2).toLongLong();
        answer.readAtMs = query.value(3).toLongLong();
        answer.recordNo = query.value(4).toInt();
        // NULL becomes nullopt, so an hour without an answer stays distinct from an answered
        // volume of 0.
        answer.volume = OptionalOf<double>(query.value(5));
        answer.operatingMinutes = OptionalOf<int>(query.value(6));
        answers.append(answer);
    }
    query.finish();
    return answers;
}

// Gives the hours of both directions inside the range, ends included, and for each direction the
// nearest earlier hour that holds a value. Both parts go through Answers and HoursView, so an hour
// is worked out the same way inside the range and before it.
HistoryHoursInRange HistoryStore::Hours(std::int64_t meterId, HourPoint from, HourPoint to)
{
    HistoryHoursInRange range;
    for (const HistoryHour& hour : HoursView(Answers(meterId, from, to, -1)))
        if (hour.point >= from && hour.point <= to)
            range.hours.append(hour);
    // The hour before is one that holds a value (see IsVolumeValue).
    QSqlQuery& previous = Prepared(
        QStringLiteral("hour-before"),
        QStringLiteral("SELECT MAX(c.hour_point) FROM qlm_read r JOIN qlm_record c ON c.read_id = r.id "
                       "WHERE r.meter_id = ? AND r.marked_wrong = 0 AND r.reverse_flow = ? AND r.first_point < ? "
                       "AND c.hour_point < ? AND (c.volume > 0 OR c.operating_minutes >= 1)"));
    // The loop counter serves both as the reverse_flow value to search for and as the index into
    // `before`: 0 is forward, 1 is reverse.
    for (int direction = 0; direction < 2; ++direction) {
        previous.addBindValue(qint64(meterId));
        previous.addBindValue(direction);
        // The first `from` is for the read's first_point and the second for the record's own
        // point. The first condition follows from the second, and lets reads that start too late
        // be dropped by their own row.
        previous.addBindValue(qint64(from));
        previous.addBindValue(qint64(from));
        // An aggregate without GROUP BY returns one row even when nothing matches, so a missing
        // row is a failure here; "no such hour" shows as NULL.
        if (!previous.exec() || !previous.next())
            Fail(previous, ReadFailure());
        // Taken out before finish(), after which the result can no longer be read.
        const QVariant point = previous.value(0);
        previous.finish();
        // No earlier hour in this direction leaves its entry in `before` as it was constructed.
        if (point.isNull())
            continue;
        // The search gives only a point, so the hour is built anew from the reads that cover it.
        // If `from` is 500 and the search finds 497, Answers is asked for 497 to 497 and still
        // returns the other records of those reads, hence the test on the point. Held() is tested
        // too, because the hour comes from all those reads together, not just from the record that
        // was found.
        for (const HistoryHour& hour : HoursView(Answers(meterId, point.toLongLong(), point.toLongLong(), direction)))
            if (hour.point == point.toLongLong() && hour.Held())
                range.before[std::size_t(direction)] = hour;
    }
    return range;
}

// Loads one read in two steps, first its row joined with its meter, then its records. An unknown
// id throws rather than giving an empty read.
KeptRead HistoryStore::LoadRead(std::int64_t readId)
{
    const QString failure = ReadFailure();
    QSqlQuery& query = Prepared(
        QStringLiteral("read-load"),
        QStringLiteral("SELECT r.day_mode, r.start_date, r.start_hour, r.records_asked, r.reverse_flow, r.read_at, "
                       "r.ending, r.message, r.from_text, r.to_text, r.total0, r.total1, r.total2, r.total3, r.total4, "
                       "r.total5, r.program_version, r.marked_wrong, m.serial, m.port, m.address, m.link_kind, m.phone, "
                       "m.diameter, m.phone_note, r.read_kind FROM qlm_read r JOIN qlm_meter m ON m.id = r.meter_id WHERE r.id = ?"));
    query.addBindValue(qint64(readId));
    if (!query.exec())
        Fail(query, failure);
    if (!query.next())
        throw HistoryError(Problem::ReadFailed, QStringLiteral("В журнале чтений нет чтения %1").arg(readId));
    KeptRead read;
    read.id = readId;
    read.dayMode = query.value(0).toInt() != 0;
    read.startDate = DateOf(query.value(1));
    read.startHour = query.value(2).toInt();
    read.recordsAsked = query.value(3).toInt();
    read.reverse = query.value(4).toInt() != 0;
    read.readAt = TimeOf(query.value(5));
    read.ending = EndingOf(query.value(6).toString());
    read.message = query.value(7).toString();
    read.fromText = query.value(8).toString();
    read.toText = query.value(9).toString();
    // The six totals fill columns 10 to 15, so the program version follows at 16. A column added
    // to the SELECT before them shifts every index after it.
    for (int i = 0; i < 6; ++i)
        read.totals[std::size_t(i)] = query.value(10 + i).toString();
    read.programVersion = query.value(16).toString();
    read.markedWrong = query.value(17).toInt() != 0;
    // These fields come from the meter's row as it stands now, not as it was at the time of the
    // read. MeterIdFor updates that row, so an old read shows the port or phone number of a later
    // one.
    read.meter.serial = query.value(18).toString();
    read.meter.port = query.value(19).toString();
    read.meter.address = query.value(20).toInt();
    read.meter.link = LinkOf(query.value(21).toString());
    read.meter.phoneNumber = query.value(22).toString();
    read.meter.diameter = query.value(23).toString();
    read.meter.phoneNote = query.value(24).toString();
    read.range = IsRangeKind(query.value(25));
    query.finish();

    QSqlQuery& records = Prepared(
        QStringLiteral("records-load"),
        QStringLiteral("SELECT record_date, record_hour, hour_index, positioned, volume_answered, time_answered, "
                       "volume_field, volume, time_field, hours_text, minutes_text, operating_minutes, label, "
                       "cell0, cell1, cell2, cell3, cell4, cell5 FROM qlm_record WHERE read_id = ? ORDER BY record_no"));
    records.addBindValue(qint64(readId));
    if (!records.exec())
        Fail(records, failure);
    // Ordered by record_no, the records return to the positions they had in the list given to
    // KeepOne. A read kept without records ends with an empty list.
    while (records.next()) {
        KeptRecord record;
        record.date = DateOf(records.value(0));
        record.hour = records.value(1).toInt();
        record.hourIndex = records.value(2).toInt();
        record.positioned = records.value(3).toInt() != 0;
        record.volumeAnswered = records.value(4).toInt() != 0;
        record.timeAnswered = records.value(5).toInt() != 0;
        // Optional fields keep NULL apart from an empty text: nullopt means there was no field, an
        // empty string that there was one with nothing in it.
        record.volumeField = OptionalOf<QString>(records.value(6));
        record.volume = OptionalOf<double>(records.value(7));
        record.timeField = OptionalOf<QString>(records.value(8));
        record.hoursText = OptionalOf<QString>(records.value(9));
        record.minutesText = OptionalOf<QString>(records.value(10));
        record.operatingMinutes = OptionalOf<int>(records.value(11));
        record.label = records.value(12).toString();
        // The six cells follow the label, in columns 13 to 18.
        for (int i = 0; i < 6; ++i)
            record.cells[std::size_t(i)] = records.value(13 + i).toString();
        read.records.append(record);
    }
    records.finish();
    return read;
}
