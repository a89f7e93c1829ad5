/*
 * Finds the group owning a device file and words the hint for a user who lacks access to it.
 */
#include "port_access.h"

#include <QFile>

#include <grp.h>
#include <sys/stat.h>

QString DeviceGroup(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    // getgrgid returns storage that later calls may overwrite, so the name is copied at once.
    if (const group* entry = ::getgrgid(status.st_gid))
        return QString::fromLocal8Bit(entry->gr_name);
    return QString::number(status.st_gid);
}

QString PortPermissionHint(const QString& path, const QString& group)
{
    // Both arguments go in together, so a "%2" inside the path is not replaced.
    return QStringLiteral("Порт %1 открывают только члены группы %2. Добавьте себя в нее командой "
                          "sudo usermod -aG %2 $USER и войдите в систему заново.")
        .arg(path, group);
}
