#pragma once

#include "cli/command_line.h"

class HeadlessWindow;
class Progress;

// `read`: one meter, its table to a file or standard output. Gives the exit code.
int RunRead(const CommandLine& line, HeadlessWindow& window, Progress& progress);
// `batch`: every meter of a bus or a phone book. Gives the exit code.
int RunBatch(const CommandLine& line, HeadlessWindow& window, Progress& progress);
