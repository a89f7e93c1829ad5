#pragma once

// Adds the program's fontconfig rule for Tahoma (fonts/tahoma-substitute.conf,
// built into the program) to the fonts of this process. Runs before the
// window's first font is looked up; later calls do nothing.
void UseTahomaSubstitute();
