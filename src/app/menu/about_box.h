#pragma once

#include <QString>

class QWidget;

// What "О программе…" says: the program and its version, and where the
// phone book, the settings and the history of reads are kept.
QString AboutText();
void ShowAboutBox(QWidget* parent);
