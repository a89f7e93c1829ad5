#pragma once

#include "cli/read_command.h"

class LineReader;
class Progress;

// `read`: one meter, its table to a file or standard output. Gives the exit code.
int RunRead(const ReadCommand& line, LineReader& window, Progress& progress);
// `batch`: every meter of a bus or a phone book. Gives the exit code.
int RunBatch(const ReadCommand& line, LineReader& window, Progress& progress);
