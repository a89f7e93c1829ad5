#pragma once

#include <QTemporaryDir>

// Keeps whatever printers this machine has out of a test: the user's
// lpoptions (under HOME) and the CUPS server both point into an empty
// folder, where libcups finds no server. Call it before the application
// first asks for a printer.
inline void KeepPrintersAway()
{
    static QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("CUPS_SERVER", home.filePath(QStringLiteral("no-cupsd.sock")).toLocal8Bit());
}
