#pragma once

struct HistoryCommand;

// Runs `qlm-stat history ...` on a QCoreApplication (no display, no window)
// and gives the exit code: 0 written, 1 no such meter or the file not
// written, 2 a usage error, 5 the history could not be opened or read.
int RunHistoryCommand(int argc, char* argv[], const HistoryCommand& command);

inline constexpr int HistoryUnavailableExitCode = 5;
