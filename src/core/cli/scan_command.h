#pragma once

#include "link/line_address.h"
#include "link/link_choice.h"

#include <QString>
#include <QStringList>

// `qlm-stat scan`: the meters that answer on a line. Errors are UsageError
// (cli/usage_error.h).
struct ScanCommand {
    bool help = false;
    LineAddress port;
    LinkChoice link = DirectLink();
    // The reply wait raised for a slow line (--wait-ms); -1: the user's setting.
    int waitMs = -1;
};

// The arguments after the program's name, "scan" first: --port (required),
// --link and --wait-ms as read takes them. Raises UsageError for an unknown
// or repeated option, a missing or bad value and a missing --port; with
// --help anywhere nothing else is checked.
ScanCommand ParseScanCommand(const QStringList& arguments);

// A meter the scan found, as standard output lists it: its address, serial
// number and diameter separated by ";" (the diameter empty when it gave none).
QString ScanLine(int address, const QString& serialText, const QString& diameterText);

// What `qlm-stat scan --help` says, and `qlm-stat --help` after the others.
QString ScanCommandHelp();
