#pragma once

struct HistoryCommand;

// Runs `qlm-stat history ...` on the core application made for it
// (subcommands.h) and gives the exit code: 0 written, 1 no such meter or
// the file not written, 2 a usage error, 5 the history could not be opened
// or read.
int RunHistoryCommand(const HistoryCommand& command);

inline constexpr int HistoryUnavailableExitCode = 5;
