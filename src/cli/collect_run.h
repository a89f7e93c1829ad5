#pragma once

#include "collect/collect_command.h"

// `collect`: every meter of the fleet, at most --lines lines at once, until
// everything is asked, --until comes or a signal ends it. Gives the exit
// code, as a batch's.
int RunCollectCommand(const CollectCommand& command);
