#pragma once

#include "history_location.h"

#include <QString>

// The history the window keeps its reads in and the journal shows: the
// setting "history/database" (a PostgreSQL URI or an SQLite file), or the
// user's own history.sqlite when it is empty. Raises HistoryError
// (BadLocation) for a setting that names no usable history.
HistoryLocation HistoryLocationSetting();

// The setting's text as stored: empty for the user's own file.
QString HistoryDatabaseSetting();
void SetHistoryDatabaseSetting(const QString& value);

// How long a statement of the window's history may wait for another
// program's lock, in seconds: the setting "history/timeoutSeconds", the
// command line's default when it is not set.
int HistoryTimeoutSetting();
void SetHistoryTimeoutSetting(int seconds);
