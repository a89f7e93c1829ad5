#include "cli/command_line.h"
#include "command_line_run.h"
#include "form1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // "read" and "batch" run without the window.
    if (argc > 1 && IsCommandLineCommand({QString::fromLocal8Bit(argv[1])}))
        return RunCommandLine(argc, argv);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qlm-stat"));
    TForm1 form;
    form.FormCreate();
    form.show();
    return QApplication::exec();
}
