#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Where the history lives: an SQLite file, or a PostgreSQL database given by
// a connection URI. A password is never part of a location: libpq finds it
// in ~/.pgpass or PGPASSWORD, as it does for psql.
struct HistoryLocation {
    enum class Kind { SQLite, PostgreSQL };
    Kind kind = Kind::SQLite;

    QString file; // SQLite

    // PostgreSQL: the URI as given (for messages), and its fields as libpq
    // parsed them; empty fields are left to libpq's defaults and PG...
    // environment variables.
    QString uri;
    QString host;
    QString port;
    QString database;
    QString user;
    QList<QPair<QString, QString>> options; // any other keyword, such as sslmode

    // The file or the URI, as messages name the history.
    QString Name() const { return kind == Kind::SQLite ? file : uri; }
};

// The user's own history: history.sqlite in the program's data folder
// (~/.local/share/qlm-stat/). Needs the application name set.
HistoryLocation DefaultHistoryLocation();

// "postgresql://..." or "postgres://..." is a server, parsed by libpq's
// PQconninfoParse, and so is libpq's keyword form ("host=db dbname=qlm"):
// any value without "://" that holds a keyword=value pair; anything else
// without "://" is an SQLite file. Raises
// HistoryError (BadLocation) for a URI libpq refuses, for one that carries a
// password (it would end up in the settings and in messages: it belongs in
// ~/.pgpass), and for a value the driver cannot pass on.
HistoryLocation ParseHistoryLocation(const QString& value);

// The same for a command-line option: raises UsageError "--database ...".
HistoryLocation ParseDatabaseOption(const QString& value);
