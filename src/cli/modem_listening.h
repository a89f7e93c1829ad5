#pragma once

#include "link/listen_options.h"

#include <functional>
#include <memory>
#include <optional>

class ModemListener;

// The listener for the modems a run waits for, when it waits for any:
// `say` hears where it listens and whom it takes and turns away. Raises
// QlmError with the system's reason when it cannot listen.
std::unique_ptr<ModemListener> StartListening(const std::optional<ListenOptions>& options,
                                              const std::function<void(const QString&)>& say);
