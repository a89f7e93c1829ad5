#pragma once

#include "history/ended_read.h"

class TForm1;
struct ArchiveReadResult;

// A read of the window's engine as it ended, for the history: the result
// and the line, link and address the window's boxes gave it.
EndedRead EndedReadOfWindow(TForm1& form, const ArchiveReadResult& result);
