#pragma once

#include "history_location.h"

#include <QSqlDatabase>
#include <QString>

// A Qt SQL connection to a history's database, on the calling thread, under
// `connectionName` (unique per thread: Qt SQL connections are not shared
// between threads). Every statement waits up to `timeoutMs` for another
// session's lock, and on PostgreSQL runs at most that long (history_wait.h).
// SQLite's folder is made when missing. PostgreSQL gets the URI's fields one
// by one (Qt SQL takes no URI) and no password, so libpq looks in ~/.pgpass
// and PGPASSWORD itself. Raises HistoryError (Unavailable).
QSqlDatabase OpenHistoryDatabase(const HistoryLocation& location, const QString& connectionName, int timeoutMs);

// The driver's own connection under an open database: libpq's PGconn or
// SQLite's sqlite3; null when the driver gives none.
void* NativeConnection(const QSqlDatabase& db);

// A connection name no other connection of the process has.
QString UniqueHistoryConnectionName();
