#pragma once

class TForm1;

// Gives the current-data group's context menu "Наблюдение…", which opens
// the watch of the meter's current readings in a window of its own; the
// watch runs as a flow of this window, over its line and its exchange.
// The item is disabled while another flow holds the window.
void AttachWatch(TForm1& form);
