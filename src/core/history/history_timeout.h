#pragma once

#include <QString>

// How long a statement of the history may wait for another session's lock
// (and on a server, run at all) before the read is not kept: --db-timeout
// and the window's setting.
inline constexpr int DefaultHistoryTimeoutSeconds = 30;
inline constexpr int MaxHistoryTimeoutSeconds = 3600;

// The seconds of --db-timeout: a whole number from 1 to an hour. Raises
// UsageError naming the option and its value.
int ParseDbTimeout(const QString& value);
