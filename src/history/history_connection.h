#pragma once

#include "history_location.h"

#include <QSqlDatabase>
#include <QString>

// A Qt SQL connection to a history's database, on the calling thread, under
// `connectionName` (unique per thread: Qt SQL connections are not shared
// between threads). SQLite waits up to `busyTimeoutMs` for another writer's
// lock; its folder is made when missing. PostgreSQL gets the URI's fields one
// by one (Qt SQL takes no URI) and no password, so libpq looks in ~/.pgpass
// and PGPASSWORD itself. Raises HistoryError (Unavailable).
QSqlDatabase OpenHistoryDatabase(const HistoryLocation& location, const QString& connectionName, int busyTimeoutMs);

// A connection name no other connection of the process has.
QString UniqueHistoryConnectionName();
