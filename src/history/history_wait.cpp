#include "history_wait.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace {

std::atomic<bool> cancelled{false};

// The cancel objects of the PostgreSQL connections open now, for the signal
// handler: a fixed array of atomic slots, never resized, never locked.
constexpr int Slots = 64;
std::array<std::atomic<PGcancel*>, Slots> cancels{};

// SQLite asks this before each new try of a busy statement, `tries` the
// tries so far; 0 gives the statement up (it fails as busy).
int BusyWait(void* timeout, int tries)
{
    thread_local std::chrono::steady_clock::time_point started;
    const auto now = std::chrono::steady_clock::now();
    if (tries == 0)
        started = now;
    const auto limit = std::chrono::milliseconds(reinterpret_cast<std::intptr_t>(timeout));
    if (cancelled.load() || now - started >= limit)
        return 0;
    // A short nap, so a cancel is seen within a few milliseconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 1;
}

} // namespace

void CancelHistoryWaits() noexcept
{
    cancelled.store(true);
    for (std::atomic<PGcancel*>& slot : cancels) {
        if (PGcancel* cancel = slot.load()) {
            char reason[256];
            PQcancel(cancel, reason, int(sizeof reason)); // documented as safe in a signal handler
        }
    }
}

bool HistoryWaitsCancelled() noexcept
{
    return cancelled.load();
}

void ResumeHistoryWaits() noexcept
{
    cancelled.store(false);
}

HistoryCancelHandle::HistoryCancelHandle(void* connection)
{
    PGcancel* cancel = PQgetCancel(static_cast<PGconn*>(connection));
    if (!cancel)
        return;
    for (int i = 0; i < Slots; ++i) {
        PGcancel* empty = nullptr;
        if (cancels[std::size_t(i)].compare_exchange_strong(empty, cancel)) {
            slot_ = i;
            return;
        }
    }
    PQfreeCancel(cancel); // more connections than slots: this one keeps its time-outs only
}

HistoryCancelHandle::~HistoryCancelHandle()
{
    if (slot_ >= 0)
        PQfreeCancel(cancels[std::size_t(slot_)].exchange(nullptr));
}

void InstallHistoryBusyWait(void* connection, int timeoutMs)
{
    sqlite3_busy_handler(static_cast<sqlite3*>(connection), BusyWait,
                         reinterpret_cast<void*>(std::intptr_t(timeoutMs)));
}
