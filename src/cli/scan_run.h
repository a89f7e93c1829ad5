#pragma once

struct ScanCommand;

// `qlm-stat scan`: the meters found on standard output, failures on
// standard error; gives the exit code (see ScanCommandHelp).
int RunScanCommand(const ScanCommand& command);
