#pragma once

struct ReadCommand;

// `qlm-stat read ...` and `qlm-stat batch ...` on the application made for
// them (subcommands.h), without a display. Each gives the exit code.
int RunReadCommand(const ReadCommand& line);
int RunBatchCommand(const ReadCommand& line);
