#pragma once

#include "history/kept_read.h"

#include <cstdint>

class TForm1;

// Shows a read from the history in the window's table as its own read left
// it: the period it was read for, its rows and totals as the table showed
// them, its unanswered records shaded, and, for the report, the files and the
// chart, its records, direction, end, period texts and serial number. The
// line and the identified meter stay as they are; the window's title names
// the read (past_read_title.h). Raises QlmError while a flow holds the window.
void ShowKeptReadInWindow(TForm1& form, const KeptRead& read, std::int64_t meterId);
