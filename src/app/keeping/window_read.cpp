/*
 * Pairs a read's result with the reach the window's boxes hold now.
 */
#include "window_read.h"

#include "ended_read_of.h"
#include "form1.h"
#include "meter_engine.h"

EndedRead EndedReadOfWindow(TForm1& form, const ArchiveReadResult& result)
{
    return EndedReadOf(result, form.ReachInBoxes());
}
