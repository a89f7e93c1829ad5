/*
 * Creates a modem listener and starts it, or gives null when no options are set.
 */
#include "modem_listening.h"

#include "modem_listener.h"

std::unique_ptr<ModemListener> StartListening(const std::optional<ListenOptions>& options,
                                              const std::function<void(const QString&)>& say)
{
    if (!options)
        return nullptr;
    auto listener = std::make_unique<ModemListener>(*options);
    // Connected before Listen, so messages emitted while it starts reach `say`.
    QObject::connect(listener.get(), &ModemListener::Said, [say](const QString& text) { say(text); });
    listener->Listen();
    return listener;
}
