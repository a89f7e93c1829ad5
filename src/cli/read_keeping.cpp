#include "read_keeping.h"

#include "cli/batch_summary.h"
#include "form1.h"
#include "history_error.h"
#include "history_store.h"
#include "window_read.h"

std::optional<HistoryLocation> CommandLineHistoryLocation(const ReadCommand& line)
{
    if (line.noHistory)
        return std::nullopt;
    return line.database.isEmpty() ? DefaultHistoryLocation() : ParseDatabaseOption(line.database);
}

CommandLineHistory::CommandLineHistory(std::optional<HistoryLocation> location) : location_(std::move(location))
{
}

CommandLineHistory::~CommandLineHistory() = default;

QString CommandLineHistory::Keep(TForm1& form)
{
    if (form.S.EndedReads == seenReads_)
        return {};
    seenReads_ = form.S.EndedReads;
    if (!location_)
        return {};
    const auto reason = [](const QlmError& error) {
        return OneLine(error.detail().isEmpty() ? error.message() : error.message() + QStringLiteral(": ") + error.detail());
    };
    try {
        const std::optional<KeptRead> read = KeptReadOfWindow(form);
        if (!read)
            return {};
        if (!openFailure_.isEmpty())
            return openFailure_;
        if (!store_) {
            try {
                store_ = std::make_unique<HistoryStore>(*location_);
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
