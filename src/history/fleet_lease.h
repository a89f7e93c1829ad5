#pragma once

#include "history_location.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

// What a collector keeps in the history besides its reads: the meters of
// its fleet and the leases by which several collectors share them.

// One collector's run as its leases name it: a token no other run has, and
// the host and process it runs as, to tell another collector who holds a
// meter.
struct LeaseHolder {
    QString token;
    QString host;
    qint64 pid = 0;

    // This process: the machine's host name, its pid and a fresh token.
    static LeaseHolder ThisProcess();
    // "процесс 1234 на машине host"
    QString ProcessText() const;
};

// A meter of a fleet as the collector filed it: the name its fleet file
// gives it, the serial number it must answer with (empty until its first
// read when the file gives none) and its group (empty: none).
struct FleetMeterRow {
    std::int64_t id = 0;
    QString name;
    QString serial;
    QString group;
};

// A fleet meter's lease as the history holds it: its holder (none when
// free) and when it ends.
struct FleetLease {
    QString name;
    QString token; // empty: nobody holds it
    QString host;
    qint64 pid = 0;
    QDateTime expiresAt; // invalid when free
};

// One collector at a time on an SQLite history: a lock on a file beside it
// (the history's name with "-collector" after it), taken at once or refused
// at once, which the system lets go when the process ends however it ends
// (a kill -9 included). The file names the process holding it, for the
// refusal. On PostgreSQL collectors share the history through leases, and
// nothing is locked here.
class CollectorLock {
public:
    // Takes the lock, or raises HistoryError (Busy) naming the collector
    // that holds it (its pid and host) without waiting.
    explicit CollectorLock(const HistoryLocation& location, const LeaseHolder& holder = LeaseHolder::ThisProcess());
    ~CollectorLock();
    CollectorLock(const CollectorLock&) = delete;
    CollectorLock& operator=(const CollectorLock&) = delete;

    // The lock file's path; empty on PostgreSQL.
    QString Path() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
};
