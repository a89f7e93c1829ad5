#pragma once

#include "subcommand_application.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What a subcommand's arguments ask for: its help, or a run and the
// application it runs on.
struct SubcommandCall {
    bool help = false;
    SubcommandApplication application = SubcommandApplication::Core;
    std::function<int()> run; // gives the exit code
};

// A row of the command line's table: a subcommand, named by the first
// argument after the program's name. Arguments that name no row are the
// window's. Rows are made in subcommands.cpp from a pure parse (src/core/cli),
// a run (src/cli), the help and the application the run needs.
struct Subcommand {
    QString name;
    // The arguments after the program's name, this name first. Raises
    // UsageError naming the bad argument; --help anywhere asks for the help.
    std::function<SubcommandCall(const QStringList& arguments)> parse;
    // What `qlm-stat NAME --help` prints, and `qlm-stat --help` after the
    // window's options.
    QString (*help)() = nullptr;
};

// Every subcommand, in the order the usage line and the help list them.
const QList<Subcommand>& Subcommands();

// The row `name` names; nullptr when none does.
const Subcommand* FindSubcommand(const QString& name);

// The names as the usage line lists them: "read|batch|history".
QString SubcommandNames();

// The help of every subcommand, one after another; a text rows share (read
// and batch) comes once.
QString SubcommandsHelp();

// Makes the application `call` needs, runs it and gives its exit code.
int RunSubcommand(const SubcommandCall& call, int& argc, char* argv[]);
