#pragma once

#include "export/csv_dialect.h"
#include "history/history_timeout.h"
#include "history/hour_point.h"

#include <QString>
#include <QStringList>

#include <optional>

// `qlm-stat history`: the hours the history holds for one meter, or its
// meters. Errors are UsageError (cli/read_command.h).
struct HistoryCommand {
    bool help = false;
    QString serial;                // empty: list the meters
    std::optional<HourPoint> from; // the first hour wanted
    std::optional<HourPoint> to;   // the last hour wanted
    QString csvFile;               // empty: standard output
    CsvDialect csvDialect = CsvDialect::Rfc4180; // --csv-dialect
    QString database;              // --database as given; empty: the user's own file
    int dbTimeoutSeconds = DefaultHistoryTimeoutSeconds; // --db-timeout
};

// True when the arguments (after the program's name) start with "history":
// the parse's own check; the command line finds its subcommand in its table
// (src/cli/subcommands.cpp).
bool IsHistoryCommand(const QStringList& arguments);

// The arguments after the program's name, "history" first. Raises UsageError
// for an unknown or repeated option, a missing or bad value, and --from or
// --to without --serial or in the wrong order.
HistoryCommand ParseHistoryCommand(const QStringList& arguments);

// --from and --to: "YYYY-MM-DD" (from hour 00, or to hour 23 of that day) or
// "YYYY-MM-DDThh" (that hour). Raises UsageError naming the option.
HourPoint ParseHistoryHour(const QString& option, const QString& value, bool endOfDay);

// What `qlm-stat --help` says about the history command.
QString HistoryCommandHelp();
