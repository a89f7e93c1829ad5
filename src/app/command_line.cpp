/*
 * Turns the program's arguments into a CommandLine value without printing or exiting. A first
 * argument that names a subcommand sends the rest to that subcommand's own parser; otherwise only
 * the window's options are accepted. A usage problem on either path comes back as a Usage action
 * with a one-line text.
 */
#include "command_line.h"

#include "cli/cli_text.h"
#include "cli/usage_error.h"

#include <QCommandLineParser>

namespace {

const QString kProgram = QStringLiteral("qlm-stat");

CommandLine Usage(QString problem)
{
    // The hint in brackets follows on the same line, so "Unknown option 'x'." loses its full stop
    // first.
    if (problem.endsWith(QLatin1Char('.')))
        problem.chop(1);
    return {CommandLine::Action::Usage, {},
            kProgram + QStringLiteral(": ") + problem + CliText("usage", " (usage: qlm-stat [--port PATH] [--help]; qlm-stat ")
                + SubcommandNames() + QStringLiteral(" --help)")};
}

// `qlm-stat NAME ...`, NAME a row of the table.
CommandLine ParseSubcommand(const Subcommand& subcommand, const QStringList& arguments)
{
    try {
        CommandLine command;
        command.subcommand = subcommand.parse(arguments);
        command.action = command.subcommand.help ? CommandLine::Action::Help : CommandLine::Action::Run;
        if (command.subcommand.help)
            command.text = subcommand.help();
        return command;
    } catch (const UsageError& error) {
        return Usage(error.message());
    }
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments)
{
    // value(1) gives an empty string when there are no arguments, where at(1) would be out of
    // range. mid(1) drops the program's name and leaves the subcommand's name first.
    if (const Subcommand* subcommand = FindSubcommand(arguments.value(1)))
        return ParseSubcommand(*subcommand, arguments.mid(1));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        CliText("help", "Statistics, current readings and reports of the QLM-A water flow meter."));
    // Makes "-port" mean "--port" rather than the four short options p, o, r and t.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  CliText("help", "Show this help and exit."));
    const QCommandLineOption port(QStringLiteral("port"),
                                  CliText("help", "Start with the serial port PATH chosen in the port box."),
                                  QStringLiteral("PATH"));
    parser.addOption(help);
    parser.addOption(port);

    if (!parser.parse(arguments))
        return Usage(parser.errorText());
    if (parser.isSet(help))
        // The parse runs before any application object exists, so the
        // parser cannot name the program itself.
        return {CommandLine::Action::Help, {},
                parser.helpText().replace(QStringLiteral("<executable_name>"), kProgram) + QLatin1Char('\n')
                    + SubcommandsHelp()};
    // A mistyped subcommand ends here too: "qlm-stat foo" reports 'foo' as unexpected.
    if (!parser.positionalArguments().isEmpty())
        return Usage(CliText("usage", "unexpected argument '%1'").arg(parser.positionalArguments().first()));
    // parser.value would quietly take the last of several ports.
    if (parser.values(port).size() > 1)
        return Usage(CliText("usage", "--port given more than once"));
    CommandLine command;
    command.port = parser.value(port);
    // "--port=" parses without an error but leaves the value empty, which the caller could not
    // tell from no port at all.
    if (parser.isSet(port) && command.port.isEmpty())
        return Usage(CliText("usage", "--port needs a path"));
    return command;
}
