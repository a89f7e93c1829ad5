#pragma once

// Runs `qlm-stat read ...` or `qlm-stat batch ...` without a display and
// gives the exit code. Builds its own application object.
int RunCommandLine(int argc, char* argv[]);

// `qlm-stat --help`: the window and the commands; gives the exit code 0.
int PrintHelp();
