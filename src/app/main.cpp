#include "form1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qlm-stat"));
    TForm1 form;
    form.FormCreate();
    form.show();
    return QApplication::exec();
}
