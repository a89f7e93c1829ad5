#pragma once

class TForm1;

// The window's menu bar: everything the window can do, found by name.
// Each item is the very action of the control's context menu that does the
// same (saving the table, the chart, the journal, the scan, the watch, ...),
// or presses the button that does it (Connect, Disconnect, "Просмотр",
// "Отчет"), enabled as that button is; nothing runs a second way. The
// report is printed or saved as a PDF file by "Отчет" with the target the
// item names, whatever the printer list says. "Вид" scales the window and
// keeps the scale chosen.
void AttachMainMenu(TForm1& form);
