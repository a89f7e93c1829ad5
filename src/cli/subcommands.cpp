/*
 * Holds the table of subcommands and the lookups on it. Row hides each command's own type behind a
 * common signature: its parse closure yields a SubcommandCall whose run carries the parsed
 * command. Control goes from FindSubcommand to the row's parse and then to RunSubcommand, which
 * makes the application before the run.
 */
#include "subcommands.h"

#include "cli/history_command.h"
#include "collect/collect_command.h"
#include "collect_run.h"
#include "cli/read_command.h"
#include "cli/scan_command.h"
#include "history_run.h"
#include "read_command_run.h"
#include "scan_run.h"

#include <type_traits>

namespace {

// A row from its typed parts: the command the parse gives goes to the run
// and chooses the application.
template <class Command>
Subcommand Row(const char* name, Command (*parse)(const QStringList&), int (*run)(const Command&),
               QString (*help)(), std::type_identity_t<std::function<SubcommandApplication(const Command&)>> application)
{
    // Command is deduced from parse and run alone: type_identity_t keeps application out of the
    // deduction, so a plain function or the lambda of Always converts to it.
    return {QString::fromLatin1(name),
            [parse, run, application](const QStringList& arguments) {
                const Command command = parse(arguments);
                SubcommandCall call;
                call.help = command.help;
                call.application = application(command);
                // The command is copied into the closure, as the local one is gone by the time run
                // is called.
                call.run = [run, command] { return run(command); };
                return call;
            },
            help};
}

auto Always(SubcommandApplication application)
{
    return [application](const auto&) { return application; };
}

// Only a report's PDF needs a GUI application (offscreen).
SubcommandApplication ReadApplication(const ReadCommand& read)
{
    return read.pdfFile.isEmpty() ? SubcommandApplication::ReadsCore : SubcommandApplication::ReadsOffscreenGui;
}

} // namespace

const QList<Subcommand>& Subcommands()
{
    using enum SubcommandApplication;
    // Built on the first call and kept to the program's end, so the pointers FindSubcommand gives
    // stay valid.
    static const QList<Subcommand> table{
        //  name       parse                run                help                application
        Row("read",    ParseReadCommand,    RunReadCommand,    ReadCommandHelp,    ReadApplication),
        Row("batch",   ParseReadCommand,    RunBatchCommand,   ReadCommandHelp,    Always(ReadsCore)),
        Row("history", ParseHistoryCommand, RunHistoryCommand, HistoryCommandHelp, Always(Core)),
        Row("scan",    ParseScanCommand,    RunScanCommand,    ScanCommandHelp,    Always(ReadsCore)),
        Row("collect", ParseCollectCommand, RunCollectCommand, CollectCommandHelp, Always(ReadsCore)),
    };
    return table;
}

const Subcommand* FindSubcommand(const QString& name)
{
    for (const Subcommand& subcommand : Subcommands()) {
        if (subcommand.name == name)
            return &subcommand;
    }
    return nullptr;
}

QString SubcommandNames()
{
    QStringList names;
    for (const Subcommand& subcommand : Subcommands())
        names.append(subcommand.name);
    return names.join(QLatin1Char('|'));
}

QString SubcommandsHelp()
{
    QStringList texts;
    for (const Subcommand& subcommand : Subcommands()) {
        const QString text = subcommand.help();
        // Compared by text, so a shared help stays at the place of its first row.
        if (!texts.contains(text))
            texts.append(text);
    }
    return texts.join(QLatin1Char('\n'));
}

int RunSubcommand(const SubcommandCall& call, int& argc, char* argv[])
{
    // Lives until run has given its code. Qt keeps the reference to argc, so argc and argv must
    // last as long as the application.
    const std::unique_ptr<QCoreApplication> application = MakeSubcommandApplication(call.application, argc, argv);
    return call.run();
}
