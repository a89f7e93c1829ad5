/*
 * Chooses the phone book's path, preferring an existing file in the working folder, and makes the
 * folder for a path.
 */
#include "phonebook_location.h"

#include "phonebook/phonebook_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString PhoneBookPath()
{
    const QString inWorkingFolder = PhoneBookFileName();
    if (QFileInfo::exists(inWorkingFolder))
        return inWorkingFolder;
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // With no data folder known, the bare relative name is the fallback.
    if (dataFolder.isEmpty())
        return inWorkingFolder;
    return QDir(dataFolder).filePath(inWorkingFolder);
}

bool MakePhoneBookFolder(const QString& path)
{
    return QDir().mkpath(QFileInfo(path).absolutePath());
}
