// What a collector keeps and asks: its fleet's meters, their leases, and the
// hours the history holds answered.
#include "history_store.h"

#include "history_error.h"
#include "history_values.h"

#include <QSqlQuery>
#include <QStringList>

using namespace history_values;

namespace {

// "?,?,?" for a list bound one value a mark.
QString Marks(qsizetype count)
{
    // A count of 0 gives an empty string and so `IN ()`, which PostgreSQL refuses. The callers
    // below make sure their list is not empty before they build such a statement.
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QLatin1Char(','));
}

QString SerialKey(const QString& serial)
{
    // MeterKey makes the key from a meter with nothing but its serial filled in, so the queries
    // here carry no key format of their own.
    KeptMeter meter;
    meter.serial = serial;
    return MeterKey(meter);
}

// A record whose three requests the meter answered, in a read that counts.
const char* const AnsweredRecord = "r.marked_wrong = 0 AND c.positioned = 1 AND c.volume_answered = 1 "
                                   "AND c.time_answered = 1";

} // namespace

qint64 HistoryStore::NowMs() const
{
    // Milliseconds since the epoch, the unit of expires_at and of every `leaseMs`, so the two can
    // be added and compared directly and time zones play no part.
    return (now_ ? now_() : QDateTime::currentDateTimeUtc()).toMSecsSinceEpoch();
}

QList<HourPoint> HistoryStore::AnsweredHours(const QString& serial, bool reverse, HourPoint from, HourPoint to)
{
    // The bounds are applied twice. First they pick the reads whose span overlaps the range, then
    // the records inside it: for 100 to 200, a read spanning 90 to 120 passes the first test and
    // gives only its hours from 100 to 120. DISTINCT folds an hour that several reads answered
    // into one.
    QSqlQuery& query = Prepared(
        QStringLiteral("answered-hours"),
        QStringLiteral("SELECT DISTINCT c.hour_point FROM qlm_meter m JOIN qlm_read r ON r.meter_id = m.id "
                       "JOIN qlm_record c ON c.read_id = r.id WHERE m.meter_key = ? AND r.reverse_flow = ? "
                       "AND r.last_point >= ? AND r.first_point <= ? AND c.hour_point >= ? AND c.hour_point <= ? "
                       "AND %1 ORDER BY c.hour_point")
            .arg(QLatin1String(AnsweredRecord)));
    // The marks are positional: these calls must keep the order of the marks in the SQL, hence
    // `from` and `to` bound once for the reads and once more for the records.
    query.addBindValue(SerialKey(serial.trimmed()));
    query.addBindValue(reverse ? 1 : 0);
    query.addBindValue(qint64(from));
    query.addBindValue(qint64(to));
    query.addBindValue(qint64(from));
    query.addBindValue(qint64(to));
    if (!query.exec())
        Fail(query, ReadFailure());
    QList<HourPoint> hours;
    while (query.next())
        hours.append(query.value(0).toLongLong());
    // The query object belongs to the store and is used again under its key, so its result is
    // released here rather than left open after the return.
    query.finish();
    return hours;
}

std::optional<HourPoint> HistoryStore::NewestAnsweredHour(const QString& serial, bool reverse)
{
    // The same test of an answered record as in AnsweredHours, without a range, so both methods
    // agree on which hours count.
    QSqlQuery& query = Prepared(
        QStringLiteral("newest-hour"),
        QStringLiteral("SELECT MAX(c.hour_point) FROM qlm_meter m JOIN qlm_read r ON r.meter_id = m.id "
                       "JOIN qlm_record c ON c.read_id = r.id WHERE m.meter_key = ? AND r.reverse_flow = ? AND %1")
            .arg(QLatin1String(AnsweredRecord)));
    query.addBindValue(SerialKey(serial.trimmed()));
    query.addBindValue(reverse ? 1 : 0);
    if (!query.exec() || !query.next())
        Fail(query, ReadFailure());
    // MAX without GROUP BY gives one row even when nothing matches, with NULL in it. So a missing
    // row above is a failure, while NULL here means the meter has no answered hour in that
    // direction.
    const QVariant newest = query.value(0);
    query.finish();
    if (newest.isNull())
        return std::nullopt;
    return newest.toLongLong();
}

std::int64_t HistoryStore::FileFleetMeter(const QString& name, const QString& serial, const QString& group)
{
    const QString failure = QStringLiteral("Счётчик \"%1\" не записан в журнал чтений: %2").arg(name, location_.Name());
    std::int64_t id = 0;
    // The meter and its lease row are filed in one transaction. TakeLeases and Leases find meters
    // through a join with qlm_lease, so a meter left without that row would never be leased or
    // listed.
    Begin();
    try {
        // A name already filed keeps its row, and with it its id; the update that follows brings
        // in the new serial and group.
        QSqlQuery& insert = Prepared(QStringLiteral("fleet-insert"),
                                     QStringLiteral("INSERT INTO qlm_fleet_meter (name, serial, group_name, filed_at) "
                                                    "VALUES (?, ?, ?, ?) ON CONFLICT (name) DO NOTHING"));
        insert.addBindValue(name);
        insert.addBindValue(Text(serial.trimmed()));
        insert.addBindValue(Text(group));
        insert.addBindValue(NowMs());
        if (!insert.exec())
            Fail(insert, failure);
        // Written only when the entry changed: a row written at every run
        // would leave a dead copy of itself behind each time.
        QSqlQuery& update = Prepared(
            QStringLiteral("fleet-update"),
            QStringLiteral("UPDATE qlm_fleet_meter SET serial = COALESCE(?, serial), group_name = ? WHERE name = ? "
                           "AND (serial IS DISTINCT FROM COALESCE(?, serial) OR group_name IS DISTINCT FROM ?)"));
        // A NULL serial keeps the one on file through COALESCE, while the group is replaced even
        // by NULL, so an entry can leave its group. IS DISTINCT FROM counts two NULLs as equal and
        // NULL against a value as a change, which `<>` would miss. With "123" and "A" on file,
        // binding NULL and "A" touches no row.
        update.addBindValue(Text(serial.trimmed()));
        update.addBindValue(Text(group));
        update.addBindValue(name);
        update.addBindValue(Text(serial.trimmed()));
        update.addBindValue(Text(group));
        if (!update.exec())
            Fail(update, failure);
        // Looked up by name because the insert may have added nothing, and then there is no new id
        // to take from it.
        QSqlQuery& find = Prepared(QStringLiteral("fleet-find"), QStringLiteral("SELECT id FROM qlm_fleet_meter WHERE name = ?"));
        find.addBindValue(name);
        if (!find.exec() || !find.next())
            Fail(find, failure);
        id = find.value(0).toLongLong();
        find.finish();
        // An existing lease row is left alone, so filing a meter again does not take its lease
        // from a collector that is holding it.
        QSqlQuery& lease = Prepared(QStringLiteral("lease-insert"),
                                    QStringLiteral("INSERT INTO qlm_lease (meter_id) VALUES (?) ON CONFLICT (meter_id) DO NOTHING"));
        lease.addBindValue(qint64(id));
        if (!lease.exec())
            Fail(lease, failure);
    } catch (...) {
        Rollback();
        throw;
    }
    Commit();
    return id;
}

QList<FleetMeterRow> HistoryStore::FleetMeters()
{
    // Ids order the list by filing, as in TakeLeases and Leases. A NULL serial or group comes out
    // as an empty string.
    QSqlQuery& query = Prepared(QStringLiteral("fleet-list"),
                                QStringLiteral("SELECT id, name, serial, group_name FROM qlm_fleet_meter ORDER BY id"));
    if (!query.exec())
        Fail(query, ReadFailure());
    QList<FleetMeterRow> meters;
    while (query.next())
        meters.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                       query.value(3).toString()});
    query.finish();
    return meters;
}

QStringList HistoryStore::TakeLeases(const LeaseHolder& holder, const QStringList& names, int count, qint64 leaseMs)
{
    if (names.isEmpty() || count <= 0)
        return {};
    const QString failure = QStringLiteral("Счётчики не взяты из журнала чтений: %1").arg(location_.Name());
    // Read once, so that the test for expired leases and the new end are reckoned from the same
    // moment.
    const qint64 now = NowMs();
    QStringList taken;
    Begin();
    try {
        // Rows another session has locked are being taken by it: passed
        // over, never waited for. SQLite's one writer needs no row locks.
        QSqlQuery free(db_);
        // A local query instead of one from Prepared: the number of marks follows the number of
        // names, so the text differs from call to call.
        free.setForwardOnly(true);
        // Only the end time decides, not the holder: the caller's own unexpired lease is passed
        // over too, and RenewLeases is the way to extend it. A lease taken at 1000000 for 60000 ms
        // ends at 1060000 and can be taken again from that very millisecond. A returned one has 0
        // there and passes at once.
        const QString sql =
            QStringLiteral("SELECT l.meter_id, f.name FROM qlm_lease l JOIN qlm_fleet_meter f ON f.id = l.meter_id "
                           "WHERE f.name IN (%1) AND l.expires_at <= ? ORDER BY l.meter_id LIMIT ?%2")
                .arg(Marks(names.size()),
                     dialect_ == SqlDialect::PostgreSQL ? QStringLiteral(" FOR UPDATE OF l SKIP LOCKED") : QString());
        if (!free.prepare(sql))
            Fail(free, failure);
        for (const QString& name : names)
            free.addBindValue(name);
        free.addBindValue(now);
        free.addBindValue(count);
        if (!free.exec())
            Fail(free, failure);
        QList<qint64> ids;
        while (free.next()) {
            ids.append(free.value(0).toLongLong());
            taken.append(free.value(1).toString());
        }
        // The rows are read out in full and the cursor closed before the update runs on the same
        // connection.
        free.finish();
        if (!ids.isEmpty()) {
            QSqlQuery take(db_);
            // Matches by id with no second look at expires_at: on PostgreSQL the row locks from
            // the select last until the commit, so nobody can take these leases in between.
            if (!take.prepare(QStringLiteral("UPDATE qlm_lease SET holder = ?, holder_host = ?, holder_pid = ?, "
                                             "expires_at = ? WHERE meter_id IN (%1)")
                                  .arg(Marks(ids.size()))))
                Fail(take, failure);
            take.addBindValue(holder.token);
            take.addBindValue(holder.host);
            take.addBindValue(holder.pid);
            take.addBindValue(now + leaseMs);
            for (const qint64 id : std::as_const(ids))
                take.addBindValue(id);
            if (!take.exec())
                Fail(take, failure);
        }
    } catch (...) {
        Rollback();
        throw;
    }
    Commit();
    return taken;
}

QStringList HistoryStore::RenewLeases(const LeaseHolder& holder, const QStringList& names, qint64 leaseMs)
{
    if (names.isEmpty())
        return {};
    const QString failure = QStringLiteral("Аренда счётчиков не продлена в журнале чтений: %1").arg(location_.Name());
    QStringList renewed;
    Begin();
    try {
        // The token alone decides, not the end time: a lease that ran out at 1000 and that nobody
        // took is renewed at 1500 for 600 ms and ends at 2100. One taken since carries another
        // token and is not touched.
        QSqlQuery renew(db_);
        if (!renew.prepare(QStringLiteral("UPDATE qlm_lease SET expires_at = ? WHERE holder = ? AND meter_id IN "
                                          "(SELECT id FROM qlm_fleet_meter WHERE name IN (%1))")
                               .arg(Marks(names.size()))))
            Fail(renew, failure);
        renew.addBindValue(NowMs() + leaseMs);
        renew.addBindValue(holder.token);
        for (const QString& name : names)
            renew.addBindValue(name);
        if (!renew.exec())
            Fail(renew, failure);
        // The update tells how many rows it changed but not which, so the names are read back by
        // the same token, inside the same transaction.
        QSqlQuery held(db_);
        held.setForwardOnly(true);
        if (!held.prepare(QStringLiteral("SELECT f.name FROM qlm_lease l JOIN qlm_fleet_meter f ON f.id = l.meter_id "
                                         "WHERE l.holder = ? AND f.name IN (%1) ORDER BY l.meter_id")
                              .arg(Marks(names.size()))))
            Fail(held, failure);
        held.addBindValue(holder.token);
        for (const QString& name : names)
            held.addBindValue(name);
        if (!held.exec())
            Fail(held, failure);
        while (held.next())
            renewed.append(held.value(0).toString());
        held.finish();
    } catch (...) {
        Rollback();
        throw;
    }
    Commit();
    return renewed;
}

void HistoryStore::ReturnLeases(const LeaseHolder& holder, const QStringList& names)
{
    if (names.isEmpty())
        return;
    // One statement without Begin. The token in the condition leaves alone a lease that another
    // collector took since. The end becomes 0 and not NULL, because TakeLeases compares it with
    // the present and a NULL would never pass.
    QSqlQuery free(db_);
    if (!free.prepare(QStringLiteral("UPDATE qlm_lease SET holder = NULL, holder_host = NULL, holder_pid = NULL, "
                                     "expires_at = 0 WHERE holder = ? AND meter_id IN "
                                     "(SELECT id FROM qlm_fleet_meter WHERE name IN (%1))")
                          .arg(Marks(names.size()))))
        Fail(free, ReadFailure());
    free.addBindValue(holder.token);
    for (const QString& name : names)
        free.addBindValue(name);
    if (!free.exec())
        Fail(free, QStringLiteral("Аренда счётчиков не возвращена в журнал чтений: %1").arg(location_.Name()));
}

QList<FleetLease> HistoryStore::Leases()
{
    QSqlQuery& query = Prepared(
        QStringLiteral("lease-list"),
        QStringLiteral("SELECT f.name, l.holder, l.holder_host, l.holder_pid, l.expires_at FROM qlm_lease l "
                       "JOIN qlm_fleet_meter f ON f.id = l.meter_id ORDER BY f.id"));
    if (!query.exec())
        Fail(query, ReadFailure());
    QList<FleetLease> leases;
    while (query.next()) {
        FleetLease lease;
        lease.name = query.value(0).toString();
        lease.token = query.value(1).toString();
        lease.host = query.value(2).toString();
        lease.pid = query.value(3).toLongLong();
        // A free lease stores an end of 0, which is no real end time, so expiresAt stays invalid.
        // An expired lease that nobody took or returned still shows its last holder and its past
        // end.
        if (!lease.token.isEmpty())
            lease.expiresAt = TimeOf(query.value(4));
        leases.append(lease);
    }
    query.finish();
    return leases;
}

std::optional<std::int64_t> HistoryStore::KeepLeased(const KeptRead& read, const LeaseHolder& holder, const QString& name)
{
    const QString failure = QStringLiteral("Чтение не записано в журнал чтений: %1").arg(location_.Name());
    std::optional<std::int64_t> id;
    Begin();
    try {
        // The lease row stays locked to the commit: a collector taking it
        // now waits for this read, and then finds it kept.
        QSqlQuery& mine = Prepared(
            QStringLiteral("lease-mine"),
            QStringLiteral("SELECT l.meter_id FROM qlm_lease l JOIN qlm_fleet_meter f ON f.id = l.meter_id "
                           "WHERE f.name = ? AND l.holder = ?%1")
                .arg(dialect_ == SqlDialect::PostgreSQL ? QStringLiteral(" FOR UPDATE OF l") : QString()));
        mine.addBindValue(name);
        mine.addBindValue(holder.token);
        if (!mine.exec())
            Fail(mine, failure);
        // The answer is copied out and the query finished before KeepOne runs further statements
        // on this connection.
        const bool held = mine.next();
        mine.finish();
        if (held)
            id = KeepOne(read);
    } catch (...) {
        Rollback();
        throw;
    }
    // Nothing was written in this case; the rollback just ends the transaction. No id is an
    // ordinary outcome, not a failure: those leave through the catch above.
    if (!id) {
        Rollback();
        return std::nullopt;
    }
    Commit();
    return id;
}
