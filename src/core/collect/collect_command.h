#pragma once

#include "cli/read_command.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

// qlm-stat collect: every hour of every meter of a fleet the history does
// not hold yet, read on at most `lines` lines at once.
struct CollectCommand {
    bool help = false;
    QString fleetFile;
    QString database;            // empty: the user's own history file
    std::optional<QDate> since;  // a meter new to the history is read from this day
    std::optional<QTime> until;  // the run ends when the clock next shows it
    int lines = 8;
    int tries = 4;               // tries of a meter that stays silent or loses its line, the first included
    int retryWaitSeconds = 60;   // the wait before its second try; each further one doubles, up to 15 minutes
    int leaseSeconds = 120;      // PostgreSQL: how long a meter's lease lasts unrenewed before another collector may take it
    int connectTimeoutMs = DefaultConnectTimeoutMs; // how long a connection to a tcp:// line may take
    int maxConnections = 1;      // connections at once to one tcp:// endpoint
    // The listener for the fleet's modems that call in (--listen and the
    // options beside it, as batch takes them); the ids it waits for are the
    // fleet's modem-id ports.
    std::optional<ListenOptions> listen;
    QString reportFile;          // the report as CSV, besides standard output
    QString metricsFile;         // Prometheus text, for the node exporter's textfile collector
    bool quiet = false;          // nothing on standard error but errors: no line a try
};

inline constexpr int MaxCollectLines = 256;

// The arguments after the program's name, "collect" first. Raises
// UsageError for an unknown or repeated option, a missing or bad value and a
// missing --fleet; with --help anywhere nothing else is checked.
CollectCommand ParseCollectCommand(const QStringList& arguments);

QString CollectCommandHelp();
