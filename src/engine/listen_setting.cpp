/*
 * Stores the listening place as text and holds one listener for it. The text is parsed afresh on
 * every call, so a new place takes effect when the listener is next asked for, not when it is
 * stored. The held state has no lock.
 */
#include "listen_setting.h"

#include "modem_listener.h"
#include "program_settings.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

const QString kKey = QStringLiteral("link/listen");
const QString kWaitKey = QStringLiteral("link/listenWaitS");
constexpr int kDefaultWaitS = 60;

// Owned by the application, so it closes before the application's events
// go at exit.
struct SettingListener {
    QString at;
    // Turns null when the application deletes its child, so no dangling pointer is kept.
    QPointer<ModemListener> listener;
};

SettingListener& Held()
{
    static SettingListener held;
    return held;
}

} // namespace

std::optional<ListenOptions> ListenSetting()
{
    const QSettings settings = ProgramSettings();
    std::optional<ListenOptions> options = ParseListenAt(settings.value(kKey).toString());
    if (!options)
        return std::nullopt;
    bool ok = false;
    const int waitS = settings.value(kWaitKey).toInt(&ok);
    // 90 gives 90000 ms; a missing, non-numeric or out-of-range value such as 0 gives 60000.
    options->waitForMs = (ok && waitS >= 1 && waitS <= 24 * 3600 ? waitS : kDefaultWaitS) * 1000;
    return options;
}

void SetListenSetting(const QString& at)
{
    QSettings settings = ProgramSettings();
    if (at.trimmed().isEmpty())
        settings.remove(kKey);
    else
        settings.setValue(kKey, at.trimmed());
    settings.sync();
}

ModemListener* ListenerOfSetting()
{
    SettingListener& held = Held();
    const std::optional<ListenOptions> options = ListenSetting();
    const QString at = options ? ProgramSettings().value(kKey).toString().trimmed() : QString();
    // Only the place is compared: a changed wait alone keeps the listener as made.
    if (held.listener && held.at == at)
        return held.listener.data();
    // Cleared first, so after a failed Listen the next call tries again.
    delete held.listener.data();
    held.listener = nullptr;
    held.at.clear();
    if (!options)
        return nullptr;
    auto* listener = new ModemListener(*options, QCoreApplication::instance());
    try {
        listener->Listen();
    } catch (...) {
        delete listener;
        throw;
    }
    held.listener = listener;
    held.at = at;
    return listener;
}
