#include "last_port.h"

#include <QSettings>

namespace {

const QString kKey = QStringLiteral("link/lastPort");

QSettings Settings()
{
    return QSettings(QSettings::UserScope, QStringLiteral("qlm-stat"), QStringLiteral("qlm-stat"));
}

} // namespace

QString LastConnectedPort()
{
    return Settings().value(kKey).toString();
}

void RememberConnectedPort(const QString& path)
{
    QSettings settings = Settings();
    if (path.isEmpty())
        settings.remove(kKey);
    else
        settings.setValue(kKey, path);
    settings.sync();
}
