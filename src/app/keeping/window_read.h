#pragma once

#include "history/kept_read.h"

#include <optional>

class TForm1;

// The last read of the window as the history keeps it: its records and facts,
// the table it left, its period texts, and the meter its connection found.
// Nothing when that read left nothing to keep (see KeptReadOf).
std::optional<KeptRead> KeptReadOfWindow(TForm1& form);
