#include "read_keeping.h"

#include "cli/batch_summary.h"
#include "line_reader.h"
#include "history_error.h"
#include "history_store.h"
#include "history/ended_read.h"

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

CommandLineHistory::~CommandLineHistory() = default;

namespace {

// The read as the window would leave it for the history.
std::optional<KeptRead> KeptReadOfResult(const MeterReadResult& result)
{
    const ArchiveRead& read = result.read.read;
    EndedRead ended;
    ended.records = read.records;
    ended.facts = read.facts;
    ended.dayMode = read.dayMode;
    ended.table = read.table.Cells();
    ended.fromText = read.fromText;
    ended.toText = read.toText;
    ended.serialAnswer = result.read.identity.serialAnswer;
    ended.port = result.request.port.Text();
    ended.address = result.request.address;
    ended.link = result.request.link;
    ended.diameterText = result.read.identity.diameterText;
    return KeptReadOf(ended);
}

} // namespace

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
        const std::optional<KeptRead> read = KeptReadOfResult(result);
        if (!read)
            return {};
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
        return reason(error);
    }
}
