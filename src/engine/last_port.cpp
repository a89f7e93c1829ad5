/*
 * Keeps a single port path in the user's settings; an unset key reads as empty.
 */
#include "last_port.h"

#include "program_settings.h"

namespace {

const QString kKey = QStringLiteral("link/lastPort");

} // namespace

QString LastConnectedPort()
{
    return ProgramSettings().value(kKey).toString();
}

void RememberConnectedPort(const QString& path)
{
    QSettings settings = ProgramSettings();
    if (path.isEmpty())
        settings.remove(kKey);
    else
        settings.setValue(kKey, path);
    // Writes the change out now, not at some later moment.
    settings.sync();
}
