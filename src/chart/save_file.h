#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

// Files the user saves: a dialog that opens in the folder of the last save,
// and a write that replaces the file whole or leaves it as it was.

// The save dialog in the remembered folder, with `suggestedName`; the chosen
// path, ending in `suffix` (".png"), or empty when the user cancelled. The
// chosen folder is remembered for the next save.
QString AskSavePath(QWidget* parent, const QString& caption, const QString& suggestedName, const QString& filter,
                    const QString& suffix);

// Writes `bytes` to `path` atomically. Empty on success; otherwise a message
// that names the file and the system's reason.
QString SaveFileAtomically(const QString& path, const QByteArray& bytes);

// The settings key of the remembered folder.
inline constexpr char LastSaveFolderKey[] = "lastSaveFolder";
