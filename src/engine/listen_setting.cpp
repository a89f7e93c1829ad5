#include "listen_setting.h"

#include "modem_listener.h"
#include "program_settings.h"

#include <memory>

namespace {

const QString kKey = QStringLiteral("link/listen");
const QString kWaitKey = QStringLiteral("link/listenWaitS");
constexpr int kDefaultWaitS = 60;

struct SettingListener {
    QString at;
    std::unique_ptr<ModemListener> listener;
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
    if (held.listener && held.at == at)
        return held.listener.get();
    held.listener.reset();
    held.at.clear();
    if (!options)
        return nullptr;
    auto listener = std::make_unique<ModemListener>(*options);
    listener->Listen();
    held.listener = std::move(listener);
    held.at = at;
    return held.listener.get();
}
