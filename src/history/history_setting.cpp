/*
 * Reads and writes the history's address and lock time-out in the user's settings, with a fresh
 * QSettings for each call; the setters sync at once instead of waiting for the event loop.
 */
#include "history_setting.h"

#include "history/history_timeout.h"

#include <QSettings>

#include <algorithm>

namespace {

const QString kKey = QStringLiteral("history/database");
const QString kTimeoutKey = QStringLiteral("history/timeoutSeconds");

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
    // A blank value removes the key, and HistoryLocationSetting then falls back to the user's own
    // file.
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

int HistoryTimeoutSetting()
{
    bool ok = false;
    const int seconds = Settings().value(kTimeoutKey).toInt(&ok);
    // Text, 0 or -5 gives the default; a number above MaxHistoryTimeoutSeconds is cut to it.
    return ok && seconds >= 1 ? std::min(seconds, MaxHistoryTimeoutSeconds) : DefaultHistoryTimeoutSeconds;
}

void SetHistoryTimeoutSetting(int seconds)
{
    QSettings settings = Settings();
    settings.setValue(kTimeoutKey, std::clamp(seconds, 1, MaxHistoryTimeoutSeconds));
    settings.sync();
}
