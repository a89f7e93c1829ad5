#pragma once

#include <QString>
#include <QStringList>

// What the program's arguments ask for. Today only the window, with an
// optional port to choose; the parse is one QCommandLineParser, so further
// options and commands join it.
struct CommandLine {
    enum class Action {
        Window, // open the window
        Help,   // print `text` on standard output, exit 0
        Usage,  // print `text` (one line) on standard error, exit 2
    };
    Action action = Action::Window;
    QString port; // --port PATH: listed in the port box and chosen
    QString text;
};

// `arguments` as main receives them, the program's name first.
CommandLine ParseCommandLine(const QStringList& arguments);

// The exit code of a usage error.
inline constexpr int UsageExitCode = 2;
