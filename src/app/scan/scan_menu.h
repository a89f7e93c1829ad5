#pragma once

class TForm1;

// Gives the address group's context menu "Найти счётчики на линии…": a scan
// of every address on the line (LineScan) as a flow of the window, over its
// line and its link box, shown in a dialog of its own; the meter picked
// there goes into the address box and is identified as an address change
// identifies it. The item is disabled while another flow holds the window.
void AttachLineScan(TForm1& form);
