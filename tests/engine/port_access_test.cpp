#include "pty_peer.h"
#include "test_programs.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct AccessCase {
    const char* group;
    mode_t mode;
    bool refused;
};

// A user outside the group that owns a serial device is refused it: the
// message of a port that cannot be opened, the system's reason, and a line
// naming the device's group, read from the device itself, with the command
// that adds the user to it. A device open to everyone opens.
TEST(PortAccess, ARefusedUserIsToldTheDevicesGroupAndHowToJoinIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving the device to another group and dropping to an unprivileged user needs root";
    if (!::getpwnam("nobody"))
        GTEST_SKIP() << "this machine has no unprivileged user 'nobody' to open the port as";
    const AccessCase cases[] = {
        {"dialout", 0660, true},
        {"uucp", 0660, true},
        {"dialout", 0666, false},
    };
    for (const AccessCase& c : cases) {
        SCOPED_TRACE(c.group);
        const group* owner = ::getgrnam(c.group);
        if (!owner)
            GTEST_SKIP() << "this machine has no group " << c.group;
        PtyPeer peer;
        const QByteArray device = QFile::encodeName(peer.Path());
        ASSERT_EQ(::chown(device.constData(), 0, owner->gr_gid), 0);
        ASSERT_EQ(::chmod(device.constData(), c.mode), 0);

        QProcess probe;
        probe.start(PortOpenProbePath(), {QStringLiteral("nobody"), peer.Path()});
        ASSERT_TRUE(probe.waitForFinished(10000));
        const QString shown = QString::fromUtf8(probe.readAllStandardOutput());
        if (!c.refused) {
            EXPECT_EQ(probe.exitCode(), 3) << shown.toStdString();
            continue;
        }
        ASSERT_EQ(probe.exitCode(), 0);
        const QStringList lines = shown.split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 3) << shown.toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("Ошибка функции SetupComm"));
        EXPECT_FALSE(lines[1].isEmpty());
        EXPECT_EQ(lines[2], QStringLiteral("Порт %1 открывают только члены группы %2. Добавьте себя в нее командой "
                                           "sudo usermod -aG %2 $USER и войдите в систему заново.")
                                .arg(peer.Path(), QString::fromLatin1(c.group)));
    }
}

} // namespace
