#pragma once

class TForm1;

// Gives the statistics table's context menu "График расхода…", which opens
// the consumption chart of the last read in a window of its own. The item is
// enabled once a read has written its totals row and disabled while a flow
// holds the window; an open chart follows each read that ends.
void AttachConsumptionChart(TForm1& form);
