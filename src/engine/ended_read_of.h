#pragma once

#include "history/ended_read.h"

struct ArchiveReadResult;
struct MeterReach;

// A read as it ended, for the history: the engine's result and the line,
// link and address it read through. The window and the command line both
// keep their reads through this one builder.
EndedRead EndedReadOf(const ArchiveReadResult& result, const MeterReach& reach);
