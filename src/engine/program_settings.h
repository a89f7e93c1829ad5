#pragma once

#include <QSettings>

// The user's settings of the program, where the window keeps its own.
inline QSettings ProgramSettings()
{
    return QSettings(QSettings::UserScope, QStringLiteral("qlm-stat"), QStringLiteral("qlm-stat"));
}
