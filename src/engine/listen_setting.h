#pragma once

#include "link/listen_options.h"

#include <QString>

#include <optional>

class ModemListener;

// Where the window listens for modems that call in, kept in the user's
// settings as link/listen ("[ADDRESS:]PORT", every interface without an
// address); none when it is unset or no such text. How long a modem-id line
// of the window waits for its modem is link/listenWaitS (seconds, default
// 60: the window waits while the technician looks on). Any identifier a
// modem registers is kept: the window does not know beforehand which one
// will be typed into the port box.
std::optional<ListenOptions> ListenSetting();
void SetListenSetting(const QString& at);

// The listener the setting names, made on the first call (on the calling
// thread, whose events must run) and kept while the setting names the same
// place; nullptr when the setting names none. Raises QlmError when it
// cannot listen there.
ModemListener* ListenerOfSetting();
