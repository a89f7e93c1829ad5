#pragma once

#include <QFile>
#include <QHash>
#include <QString>
#include <QTemporaryDir>

#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

// A path of a test's own to a pseudo-terminal: a link in a folder of its
// own. A port's lock file (/var/lock/LCK..NAME) is named after the path it
// is opened by, and a terminal's number goes to the next terminal made
// anywhere on the machine as soon as it is free, perhaps before the run
// that had it open has removed its lock: opened as /dev/pts/N, the port of
// one run could be found taken by another run side by side.
class OwnPort {
public:
    // The link to `device`, made anew each time.
    QString To(const QString& device)
    {
        const QString link = folder_.filePath(QStringLiteral("port"));
        QFile::remove(link);
        // Open to every user, as /dev is: a test may open the port as another user.
        if (!folder_.isValid() || ::chmod(QFile::encodeName(folder_.path()).constData(), 0755) != 0
            || ::symlink(QFile::encodeName(device).constData(), QFile::encodeName(link).constData()) != 0)
            throw std::runtime_error("the port's link was not made");
        return link;
    }

private:
    QTemporaryDir folder_;
};

// The path of this test program's own to `device`: a link in a folder the
// program keeps until it ends, the same link each time for the same device,
// so a port box's text or a path in a message can be checked against it.
// For a port whose path is handed on, to the window or to a program the
// test starts, rather than opened by the test itself.
inline QString OwnPortPath(const QString& device)
{
    static QTemporaryDir folder;
    static QHash<QString, QString> links;
    if (const auto known = links.constFind(device); known != links.cend())
        return *known;
    const QString link = folder.filePath(QStringLiteral("port-%1").arg(links.size() + 1));
    if (!folder.isValid() || ::chmod(QFile::encodeName(folder.path()).constData(), 0755) != 0
        || ::symlink(QFile::encodeName(device).constData(), QFile::encodeName(link).constData()) != 0)
        throw std::runtime_error("the port's link was not made");
    links.insert(device, link);
    return link;
}
