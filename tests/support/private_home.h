#pragma once

#include <QFile>
#include <QTemporaryDir>

// Settings and data folders of the test run's own, away from the user's.
inline void UsePrivateHome(const QTemporaryDir& home)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
}
