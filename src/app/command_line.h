#pragma once

#include "subcommands.h"

#include <QString>
#include <QStringList>

// What the program's arguments ask for: a subcommand of the command line's
// table (subcommands.h) when the first argument names one, otherwise the
// window, with an optional port to choose (one QCommandLineParser).
struct CommandLine {
    enum class Action {
        Window, // open the window
        Help,   // print `text` on standard output, exit 0
        Usage,  // print `text` (one line) on standard error, exit 2
        Run,    // run `subcommand` without the window
    };
    Action action = Action::Window;
    QString port; // --port PATH: listed in the port box and chosen
    QString text;
    SubcommandCall subcommand;
};

// `arguments` as main receives them, the program's name first.
CommandLine ParseCommandLine(const QStringList& arguments);
