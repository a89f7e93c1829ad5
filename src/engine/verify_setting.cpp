/*
 * Keeps one switch in the program's settings, storing only the on state.
 */
#include "verify_setting.h"

#include "program_settings.h"

namespace {

const QString kKey = QStringLiteral("archive/verifyEveryValue");

} // namespace

bool VerifyEveryValueSetting()
{
    return ProgramSettings().value(kKey, false).toBool();
}

void SetVerifyEveryValueSetting(bool on)
{
    QSettings settings = ProgramSettings();
    // Off removes the key; the read's default of false covers it.
    if (on)
        settings.setValue(kKey, true);
    else
        settings.remove(kKey);
    settings.sync();
}
