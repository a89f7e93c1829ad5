#pragma once

#include "history/history_lists.h"
#include "history/hours_view.h"
#include "fleet_lease.h"
#include "history/kept_read.h"
#include "history_location.h"
#include "history_schema.h"
#include "history_wait.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QSqlQuery;

// The hours of one meter in a range, with the hour the history holds just
// before it in each direction (forward, reverse): the start of the first
// row's period.
struct HistoryHoursInRange {
    QList<HistoryHour> hours;
    std::array<std::optional<HistoryHour>, 2> before;
};

// The history of reads on one connection. Open one store per thread: a store
// is used on the thread that opened it. Every failure raises HistoryError
// with the user's message and the system's reason; a failed write leaves the
// history as it was before it.
class HistoryStore {
public:
    struct Options {
        // How long a statement waits for another session's lock and, on a
        // server, runs at all (history_wait.h).
        int timeoutMs = DefaultHistoryTimeoutSeconds * 1000;
    };

    // Opens the history, making it (or upgrading its minor) when needed. A
    // file that is damaged, of something else, or of another major version
    // is refused without a byte written.
    explicit HistoryStore(const HistoryLocation& location);
    HistoryStore(const HistoryLocation& location, Options options);
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    const HistoryLocation& Location() const { return location_; }
    SchemaVersion Version() const { return version_; }

    // Keeps a read whole in one transaction: its meter (found or added), the
    // read and all its records. Gives the read's id.
    std::int64_t Keep(const KeptRead& read);
    // Many reads in one transaction (an import, filling a benchmark).
    QList<std::int64_t> KeepAll(const QList<KeptRead>& reads);

    // A read marked wrong stays in the history but leaves the hours.
    void MarkWrong(std::int64_t readId, bool wrong = true);

    QList<HistoryMeter> Meters();
    std::optional<HistoryMeter> MeterBySerial(const QString& serial);
    // A meter's reads, the latest first.
    QList<HistoryReadSummary> Reads(std::int64_t meterId);
    // The hours from `from` to `to` (both included), both directions: every
    // hour a read asked, held or not (HoursView).
    HistoryHoursInRange Hours(std::int64_t meterId, HourPoint from, HourPoint to);
    // One read whole, as it was kept, to open it again.
    KeptRead LoadRead(std::int64_t readId);

    // A consistent copy of an SQLite history while others write to it
    // (SQLite's VACUUM INTO, a snapshot of one read transaction), written to
    // `path` atomically. A PostgreSQL history is copied by its server's tools.
    void CopyTo(const QString& path);

    // What a collector asks of the history and keeps in it (the meters of
    // its fleet, their leases, the hours it holds). Several collectors share
    // a PostgreSQL history through the leases; on SQLite one collector at a
    // time holds the CollectorLock first.

    // The hours from `from` to `to` (both included) that some read not
    // marked wrong holds answered for the meter of serial number `serial`
    // in that direction: positioned, its volume and its operating time
    // answered. Sorted, each hour once, whatever read answered it (a range
    // read's base record included).
    QList<HourPoint> AnsweredHours(const QString& serial, bool reverse, HourPoint from, HourPoint to);
    // The newest of those hours; none for a meter without one.
    std::optional<HourPoint> NewestAnsweredHour(const QString& serial, bool reverse);

    // Files a meter of the fleet under its entry's name: its serial number
    // (an empty one keeps the serial filed before, as a meter identified at
    // its first read is filed under what it answered) and its group. A meter
    // filed anew gets a free lease. Gives its id.
    std::int64_t FileFleetMeter(const QString& name, const QString& serial, const QString& group);
    QList<FleetMeterRow> FleetMeters();

    // Takes, for `holder` until the present plus `leaseMs`, up to `count`
    // of the fleet meters named in `names` whose lease is free or expired
    // (its own included: a lease it holds is renewed, not taken), in one
    // transaction; a lease another collector is
    // taking at that moment is passed over, never waited for (PostgreSQL:
    // FOR UPDATE SKIP LOCKED). Gives the names taken, in filing order.
    QStringList TakeLeases(const LeaseHolder& holder, const QStringList& names, int count, qint64 leaseMs);
    // Extends to the present plus `leaseMs` the leases among `names` the
    // holder still holds, expired or not; gives those. A lease another
    // collector took since is not among them: stop reading that meter.
    QStringList RenewLeases(const LeaseHolder& holder, const QStringList& names, qint64 leaseMs);
    // Frees the holder's leases among `names`.
    void ReturnLeases(const LeaseHolder& holder, const QStringList& names);
    QList<FleetLease> Leases();
    // Keeps a read of the fleet meter `name` only while `holder` holds its
    // lease, checked in the read's own transaction (the lease row locked on
    // PostgreSQL), so a collector whose lease another took keeps nothing of
    // that meter. Gives the read's id; none, with nothing kept, when the
    // lease is not the holder's.
    std::optional<std::int64_t> KeepLeased(const KeptRead& read, const LeaseHolder& holder, const QString& name);

    // The present the leases are reckoned from: the machine's clock unless
    // given. Collectors on several machines keep their clocks in step (NTP):
    // a lease lasts minutes, a clock's drift is far less.
    void SetPresent(std::function<QDateTime()> now) { now_ = std::move(now); }

private:
    void Open();
    std::optional<SchemaVersion> ProbeVersion();
    void CreateOrUpgrade();
    void Begin();
    void Commit();
    void Rollback();
    std::int64_t KeepOne(const KeptRead& read);
    std::int64_t MeterIdFor(const KeptMeter& meter);
    void InsertRecords(std::int64_t readId, const QList<KeptRecord>& records, qsizetype first, qsizetype count);
    QSqlQuery& Prepared(const QString& key, const QString& sql);
    QList<HistoryMeter> MetersWhere(const QString& key);
    QList<HourAnswer> Answers(std::int64_t meterId, HourPoint from, HourPoint to, int direction);
    QString ReadFailure() const;
    QList<std::int64_t> FleetIds(const QStringList& names, const QString& failure);
    qint64 NowMs() const;
    [[noreturn]] void Fail(const QSqlQuery& query, const QString& message);
    [[noreturn]] void Fail(const QString& reason, const QString& code, const QString& message);

    HistoryLocation location_;
    Options options_;
    SqlDialect dialect_;
    QString connectionName_;
    QSqlDatabase db_;
    SchemaVersion version_;
    QHash<QString, std::shared_ptr<QSqlQuery>> prepared_;
    std::unique_ptr<HistoryCancelHandle> cancel_; // PostgreSQL: a signal cancels the statement under way
    std::function<QDateTime()> now_;
};
