/*
 * Turns the text of --db-timeout into seconds, raising UsageError for text that is no whole
 * number, such as "1.5", or a number outside 1 to 3600.
 */
#include "history/history_timeout.h"

#include "cli/cli_text.h"
#include "cli/usage_error.h"

int ParseDbTimeout(const QString& value)
{
    bool ok = false;
    const int seconds = value.toInt(&ok);
    if (!ok || seconds < 1 || seconds > MaxHistoryTimeoutSeconds)
        throw UsageError(CliText("usage", "--db-timeout %1: give the seconds a statement of the history may wait, 1 to %2")
                             .arg(value)
                             .arg(MaxHistoryTimeoutSeconds));
    return seconds;
}
