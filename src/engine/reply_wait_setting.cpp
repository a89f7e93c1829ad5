#include "reply_wait_setting.h"

#include "protocol/reply_wait.h"

#include <QSettings>

namespace {

const QString kKey = QStringLiteral("link/replyWaitMs");

QSettings Settings()
{
    return QSettings(QSettings::UserScope, QStringLiteral("qlm-stat"), QStringLiteral("qlm-stat"));
}

} // namespace

int ReplyWaitSettingMs()
{
    bool ok = false;
    const int ms = Settings().value(kKey).toInt(&ok);
    return ok && ms >= 0 && ms <= MaxReplyWaitMs ? ms : 0;
}

void SetReplyWaitSettingMs(int ms)
{
    QSettings settings = Settings();
    if (ms <= 0)
        settings.remove(kKey);
    else
        settings.setValue(kKey, ms);
    settings.sync();
}
