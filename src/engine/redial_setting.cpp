/*
 * Stores the redial count and checks its range on reading.
 */
#include "redial_setting.h"

#include "program_settings.h"

namespace {

const QString kKey = QStringLiteral("link/redials");

} // namespace

int RedialSetting()
{
    bool ok = false;
    const int redials = ProgramSettings().value(kKey).toInt(&ok);
    // A stored 12 or abc gives 1, while 0 stays 0.
    return ok && redials >= 0 && redials <= MaxRedials ? redials : DefaultRedials;
}

void SetRedialSetting(int redials)
{
    QSettings settings = ProgramSettings();
    settings.setValue(kKey, redials);
    settings.sync();
}
