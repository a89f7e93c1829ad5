#include "command_line.h"

#include <QCommandLineParser>

namespace {

const QString kProgram = QStringLiteral("qlm-stat");

CommandLine Usage(QString problem)
{
    if (problem.endsWith(QLatin1Char('.')))
        problem.chop(1);
    return {CommandLine::Action::Usage, {},
            kProgram + QStringLiteral(": ") + problem
                + QStringLiteral(" (usage: qlm-stat [--port PATH] [--help]; qlm-stat read|batch|history --help)")};
}

// `qlm-stat read ...` and `qlm-stat batch ...`.
CommandLine ParseRead(const QStringList& arguments)
{
    try {
        CommandLine command;
        command.read = ParseReadCommand(arguments);
        command.action = command.read.help ? CommandLine::Action::Help : CommandLine::Action::Read;
        if (command.read.help)
            command.text = ReadCommandHelp();
        return command;
    } catch (const UsageError& error) {
        return Usage(error.message());
    }
}

// `qlm-stat history ...`.
CommandLine ParseHistory(const QStringList& arguments)
{
    try {
        CommandLine command;
        command.history = ParseHistoryCommand(arguments);
        command.action = command.history.help ? CommandLine::Action::Help : CommandLine::Action::History;
        if (command.history.help)
            command.text = HistoryCommandHelp();
        return command;
    } catch (const UsageError& error) {
        return Usage(error.message());
    }
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments)
{
    if (IsReadCommand(arguments.mid(1, 1)))
        return ParseRead(arguments.mid(1));
    if (IsHistoryCommand(arguments.mid(1, 1)))
        return ParseHistory(arguments.mid(1));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Statistics, current readings and reports of the QLM-A water flow meter."));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Start with the serial port PATH chosen in the port box."),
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
                    + ReadCommandHelp() + QLatin1Char('\n') + HistoryCommandHelp()};
    if (!parser.positionalArguments().isEmpty())
        return Usage(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
    if (parser.values(port).size() > 1)
        return Usage(QStringLiteral("--port given more than once"));
    CommandLine command;
    command.port = parser.value(port);
    if (parser.isSet(port) && command.port.isEmpty())
        return Usage(QStringLiteral("--port needs a path"));
    return command;
}
