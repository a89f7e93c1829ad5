#pragma once

#include "cli/read_command.h"
#include "history_location.h"

#include <QString>

#include <memory>
#include <optional>

class HistoryStore;
struct MeterReadResult;

// Where `read` and `batch` keep their reads: --database, or the user's own
// history file; nothing with --no-history. Raises UsageError for a
// --database that names no usable history (a password in it, a URI libpq
// refuses).
std::optional<HistoryLocation> CommandLineHistoryLocation(const ReadCommand& line);

// The history of one run: opened at the first read it keeps and kept open
// for the rest of the run. A history that cannot be opened keeps none of the
// run's reads, each of which says so; a write that fails loses that read
// alone.
class CommandLineHistory {
public:
    // `timeoutSeconds`: how long a statement may wait for another session's lock.
    CommandLineHistory(std::optional<HistoryLocation> location, int timeoutSeconds);
    ~CommandLineHistory();
    CommandLineHistory(const CommandLineHistory&) = delete;
    CommandLineHistory& operator=(const CommandLineHistory&) = delete;

    // Keeps a read that reached its records. Gives why it could not be
    // kept (the store's message and reason), or nothing: kept, nothing to
    // keep, or no history asked for.
    QString Keep(const MeterReadResult& result);

private:
    std::optional<HistoryLocation> location_;
    int timeoutSeconds_;
    std::unique_ptr<HistoryStore> store_;
    QString openFailure_;
};
