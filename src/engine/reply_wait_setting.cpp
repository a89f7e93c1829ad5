/*
 * Keeps one integer in the program's settings and checks its range on reading, not on writing.
 */
#include "reply_wait_setting.h"

#include "protocol/reply_wait.h"

#include "program_settings.h"

namespace {

const QString kKey = QStringLiteral("link/replyWaitMs");

} // namespace

int ReplyWaitSettingMs()
{
    // Stays false for a missing key or text such as "abc".
    bool ok = false;
    const int ms = ProgramSettings().value(kKey).toInt(&ok);
    return ok && ms >= 0 && ms <= MaxReplyWaitMs ? ms : 0;
}

void SetReplyWaitSettingMs(int ms)
{
    QSettings settings = ProgramSettings();
    if (ms <= 0)
        settings.remove(kKey);
    else
        settings.setValue(kKey, ms);
    settings.sync();
}
