/*
 * Picks the history a run uses and keeps its reads there, through one store opened at the first
 * read that has something to keep. Keep hands a QlmError back as one line of text instead of
 * letting it through, so a failed write does not stop the caller.
 */
#include "read_keeping.h"

#include "cli/batch_summary.h"
#include "line_reader.h"
#include "history_error.h"
#include "history_store.h"
#include "ended_read_of.h"

std::optional<HistoryLocation> CommandLineHistoryLocation(const ReadCommand& line)
{
    if (line.noHistory)
        return std::nullopt;
    return line.database.isEmpty() ? DefaultHistoryLocation() : ParseDatabaseOption(line.database);
}

CommandLineHistory::CommandLineHistory(std::optional<HistoryLocation> location, int timeoutSeconds)
    : location_(std::move(location)), timeoutSeconds_(timeoutSeconds)
{
}

// Defined here, where HistoryStore is a complete type, as unique_ptr needs to delete it.
CommandLineHistory::~CommandLineHistory() = default;

QString CommandLineHistory::Keep(const MeterReadResult& result)
{
    // A read that never reached its records ended nothing.
    if (!result.read.read.recordsReached)
        return {};
    if (!location_)
        return {};
    const auto reason = [](const QlmError& error) {
        return OneLine(error.detail().isEmpty() ? error.message() : error.message() + QStringLiteral(": ") + error.detail());
    };
    try {
        const MeterReadRequest& asked = result.request;
        const std::optional<KeptRead> read =
            KeptReadOf(EndedReadOf(result.read, {asked.port, asked.link, asked.address, asked.waitMs}));
        if (!read)
            return {};
        // A failed opening is not tried again: later reads get the same reason at once, without
        // another wait.
        if (!openFailure_.isEmpty())
            return openFailure_;
        if (!store_) {
            try {
                store_ = std::make_unique<HistoryStore>(*location_, HistoryStore::Options{timeoutSeconds_ * 1000});
            } catch (const QlmError& error) {
                openFailure_ = reason(error);
                return openFailure_;
            }
        }
        store_->Keep(*read);
        return {};
    } catch (const QlmError& error) {
        // store_ stays open after a failed write, so the next read is tried on it again.
        return reason(error);
    }
}
