#pragma once

#include "cli/read_command.h"

class LinePool;
class LineReader;
class Progress;

// `read`: one meter, its table to a file or standard output. Gives the exit code.
int RunRead(const ReadCommand& line, LineReader& window, Progress& progress);
// `batch`: every meter of a bus or a phone book. Gives the exit code.
int RunBatch(const ReadCommand& line, LineReader& window, Progress& progress);

// `batch` on several lines at once (--port given more than once): a phone
// book's numbers shared by the modems, each dialling the next number nobody
// has taken; or every port a bus of its own, LIST read on each. One summary,
// its lines in the order the meters end. Gives the exit code.
int RunBatchOnLines(const ReadCommand& line, LinePool& pool, Progress& progress);
