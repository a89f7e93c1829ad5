/*
 * Feeds a fontconfig rule from the program's resources into the current configuration, once per
 * process.
 */
#include "font_substitution.h"

#include <QFile>

#include <fontconfig/fontconfig.h>

void UseTahomaSubstitute()
{
    // The static initialiser runs on the first call only; a failure is remembered, not retried.
    static const bool loaded = [] {
        QFile rule(QStringLiteral(":/fonts/tahoma-substitute.conf"));
        if (!rule.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = rule.readAll();
        return FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(text.constData()),
                                              FcTrue)
               == FcTrue;
    }();
    if (!loaded)
        qWarning("qlm-stat: the font rule for Tahoma could not be loaded; the window falls back to the system's face");
}
