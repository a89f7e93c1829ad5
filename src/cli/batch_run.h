#pragma once

#include "cli/read_command.h"

class LinePool;
class LineReader;
class Progress;

// `read`: one meter, its table to a file or standard output. Gives the exit code.
int RunRead(const ReadCommand& line, LineReader& window, Progress& progress);

// `batch`: every meter of a bus or a phone book, on the lines of `pool`.
// One line reads the meters in turn, the summary in their order. Several
// (--port given more than once) read at once: a phone book's numbers shared
// by the modems, each dialling the next number nobody has taken; or every
// port a bus of its own, LIST read on each; one summary, its lines in the
// order the meters end, each line's progress tagged with it. Gives the exit
// code.
int RunBatch(const ReadCommand& line, LinePool& pool, Progress& progress);
// The batch on one line, read by `window`: a pool of one.
int RunBatch(const ReadCommand& line, LineReader& window, Progress& progress);
