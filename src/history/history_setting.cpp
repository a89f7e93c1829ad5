#include "history_setting.h"

#include <QSettings>

namespace {

const QString kKey = QStringLiteral("history/database");

QSettings Settings()
{
    return QSettings(QSettings::UserScope, QStringLiteral("qlm-stat"), QStringLiteral("qlm-stat"));
}

} // namespace

QString HistoryDatabaseSetting()
{
    return Settings().value(kKey).toString().trimmed();
}

void SetHistoryDatabaseSetting(const QString& value)
{
    QSettings settings = Settings();
    if (value.trimmed().isEmpty())
        settings.remove(kKey);
    else
        settings.setValue(kKey, value.trimmed());
    settings.sync();
}

HistoryLocation HistoryLocationSetting()
{
    const QString value = HistoryDatabaseSetting();
    return value.isEmpty() ? DefaultHistoryLocation() : ParseHistoryLocation(value);
}
