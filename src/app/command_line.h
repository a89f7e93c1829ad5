#pragma once

#include "cli/history_command.h"
#include "cli/read_command.h"

#include <QString>
#include <QStringList>

// What the program's arguments ask for: the window, with an optional port
// to choose (one QCommandLineParser), or a read without the window ("read"
// and "batch", parsed by ParseReadCommand).
struct CommandLine {
    enum class Action {
        Window, // open the window
        Help,   // print `text` on standard output, exit 0
        Usage,  // print `text` (one line) on standard error, exit 2
        Read,   // run `read` without the window
        History, // run `history` on QCoreApplication
    };
    Action action = Action::Window;
    QString port; // --port PATH: listed in the port box and chosen
    QString text;
    ReadCommand read;
    HistoryCommand history;
};

// `arguments` as main receives them, the program's name first.
CommandLine ParseCommandLine(const QStringList& arguments);

