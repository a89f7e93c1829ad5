#pragma once

#include <QString>
#include <QStringList>

// The history's tables, the same on SQLite and PostgreSQL. Where the two
// differ (the generated keys, a table clustered by its key) the difference
// lives here and nowhere else.

enum class SqlDialect { SQLite, PostgreSQL };

struct SchemaVersion {
    int major = 0;
    int minor = 0;
};

// The version this program writes. A store of the same major is used and,
// when its minor is lower, upgraded: a minor only adds. A store of another
// major is left alone.
inline constexpr SchemaVersion ProgramSchema{1, 5};

// The statements that bring a store to minor `minor` of the program's major
// from the minor before it; minor 0 creates every table.
QStringList SchemaStep(SqlDialect dialect, int minor);

// Opens a transaction that holds the store's write lock from its first
// statement (SQLite: BEGIN IMMEDIATE, so two writers never deadlock on an
// upgrade from a read lock).
QString BeginWriteStatement(SqlDialect dialect);
