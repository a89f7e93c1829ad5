#include "verify_setting.h"

#include <QSettings>

namespace {

const QString kKey = QStringLiteral("archive/verifyEveryValue");

QSettings Settings()
{
    return QSettings(QSettings::UserScope, QStringLiteral("qlm-stat"), QStringLiteral("qlm-stat"));
}

} // namespace

bool VerifyEveryValueSetting()
{
    return Settings().value(kKey, false).toBool();
}

void SetVerifyEveryValueSetting(bool on)
{
    QSettings settings = Settings();
    if (on)
        settings.setValue(kKey, true);
    else
        settings.remove(kKey);
    settings.sync();
}
