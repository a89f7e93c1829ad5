// Opens a serial port as another user and prints what the window would show:
//   port_open_probe USER PATH
// Exit 0 after printing the error of a failed open, 3 when the port opened,
// 4 when the user could not be taken on.
#include "bcomport.h"
#include "qlm_error.h"

#include <QCoreApplication>

#include <cstdio>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 4;
    const passwd* user = ::getpwnam(argv[1]);
    if (!user || ::setgroups(0, nullptr) != 0 || ::setgid(user->pw_gid) != 0 || ::setuid(user->pw_uid) != 0)
        return 4;
    QCoreApplication application(argc, argv);
    TBComPort port;
    port.SetPort(QString::fromLocal8Bit(argv[2]));
    try {
        port.Open();
    } catch (const QlmError& error) {
        std::fputs(error.fullText().toUtf8().constData(), stdout);
        return 0;
    }
    return 3;
}
