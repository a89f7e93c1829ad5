#pragma once

struct ReadCommand;

// Runs `qlm-stat read ...` or `qlm-stat batch ...` without a display and
// gives the exit code. Builds its own application object.
int RunCommandLine(int argc, char* argv[], const ReadCommand& command);
