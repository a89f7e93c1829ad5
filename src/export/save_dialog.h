#pragma once

#include <QString>
#include <QStringList>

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

// The same with a choice of file types: `filters` in the order offered,
// `chosen` the one selected when the dialog opens. The path is empty when
// the user cancels; `filter` is the index of the type chosen.
struct SaveChoice {
    QString path;
    int filter = 0;
};
SaveChoice AskSaveFile(QWidget* parent, const QString& title, const QString& proposedName, const QStringList& filters,
                       int chosen, const QString& suffix);
