#include "cli/command_line.h"
#include "command_line_run.h"
#include "form1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // "read" and "batch" run without the window; --help describes them too.
    if (argc > 1 && IsCommandLineCommand({QString::fromLocal8Bit(argv[1])}))
        return RunCommandLine(argc, argv);
    if (argc > 1 && (qstrcmp(argv[1], "--help") == 0 || qstrcmp(argv[1], "-h") == 0))
        return PrintHelp();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qlm-stat"));
    TForm1 form;
    form.FormCreate();
    form.show();
    return QApplication::exec();
}
