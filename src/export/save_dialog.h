#pragma once

#include <QString>

class QWidget;

// Where the user last saved a file, kept between runs; the save dialogs
// open there.
QString LastSaveFolder();
void RememberSaveFolder(const QString& savedFilePath);
// The settings key of the last folder (organization and program "qlm-stat").
inline constexpr char LastSaveFolderKey[] = "export/lastFolder";

// Asks where to save a file: `proposedName` in the last folder used, else the
// user's documents folder, else the home folder; `filter` such as
// "PDF (*.pdf)", `suffix` added to a name typed without it. Qt's own question
// comes before an existing file is chosen. Empty when the user cancels.
QString AskSaveFileName(QWidget* parent, const QString& title, const QString& proposedName, const QString& filter,
                        const QString& suffix);
