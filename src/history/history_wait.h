#pragma once

// How long the history waits for another program's lock or statement, and
// ending such a wait when the run is told to end.
//
// Every statement of a history waits at most its time-out for a lock held
// by another session (SQLite's busy wait, PostgreSQL's lock_timeout) and
// runs at most that long (PostgreSQL's statement_timeout); then it fails and
// the read is not kept. A signal that ends the run ends a wait under way at
// once, and every wait after it: the statement is cancelled on the server,
// or the wait for SQLite's lock given up.

#include "history/history_timeout.h"

// Ends every wait of the history under way and to come. Safe to call from a
// signal handler.
void CancelHistoryWaits() noexcept;
bool HistoryWaitsCancelled() noexcept;
// For tests: waits wait again.
void ResumeHistoryWaits() noexcept;

// A PostgreSQL connection's way to cancel its statement under way, known to
// CancelHistoryWaits while it lives. `connection` is libpq's PGconn.
class HistoryCancelHandle {
public:
    explicit HistoryCancelHandle(void* connection);
    ~HistoryCancelHandle();
    HistoryCancelHandle(const HistoryCancelHandle&) = delete;
    HistoryCancelHandle& operator=(const HistoryCancelHandle&) = delete;

private:
    int slot_ = -1;
};

// SQLite's wait for another writer's lock: at most `timeoutMs`, given up at
// once when the waits are cancelled. `connection` is SQLite's sqlite3.
void InstallHistoryBusyWait(void* connection, int timeoutMs);
