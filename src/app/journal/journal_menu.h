#pragma once

class TForm1;

// Gives the statistics table's context menu "Журнал чтений…" (also Ctrl+J in
// the window), which opens the journal of reads in a window of its own on
// the history the window keeps its reads in. A history that cannot be
// opened is said in a message; the window stays as it was. A read chosen
// there opens in the table, unless a flow holds the window, and the window
// then comes in front of the journal (a window of its own, not kept above
// the main one). Its action "Сохранить копию журнала…" (actionJournalCopy,
// for the window's menu) opens the journal and saves a copy of its history
// as the journal's own button does.
void AttachJournal(TForm1& form);
