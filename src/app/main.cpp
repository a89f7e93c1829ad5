#include "cli/cli_text.h"
#include "cli/usage_error.h"
#include "command_line.h"
#include "form1.h"
#include "qt_translations.h"
#include "scale/window_settings.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("qlm-stat"));
    // The command line speaks the user's language from its first word on.
    UseCliLanguage(CliLanguagesFromEnvironment());
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // Help and usage errors need no display: answered before Qt starts one.
    const CommandLine command = ParseCommandLine(arguments);
    if (command.action == CommandLine::Action::Help) {
        std::fputs(qPrintable(command.text), stdout);
        return 0;
    }
    if (command.action == CommandLine::Action::Usage) {
        std::fprintf(stderr, "%s\n", qPrintable(command.text));
        return UsageExitCode;
    }
    // A subcommand runs on the application its row names; none is the window's.
    if (command.action == CommandLine::Action::Run)
        return RunSubcommand(command.subcommand, argc, argv);

    QApplication application(argc, argv);
    LoadQtTranslations(application, QLocale::system());
    TForm1 form;
    form.FormCreate();
    if (!command.port.isEmpty())
        form.ChoosePort(command.port);
    RestoreWindowPlace(form);
    form.show();
    return QApplication::exec();
}
