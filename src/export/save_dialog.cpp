/*
 * Runs the save dialogs and keeps the folder they open in. AskSaveFileName is AskSaveFile with a
 * single filter. Both start in LastSaveFolder and store nothing themselves, so the folder changes
 * only through RememberSaveFolder.
 */
#include "save_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

QString LastSaveFolder()
{
    QSettings settings(QStringLiteral("qlm-stat"), QStringLiteral("qlm-stat"));
    const QString last = settings.value(QLatin1String(LastSaveFolderKey)).toString();
    // A remembered folder that has since been removed is passed over in favour of the next choice.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void RememberSaveFolder(const QString& savedFilePath)
{
    QSettings settings(QStringLiteral("qlm-stat"), QStringLiteral("qlm-stat"));
    settings.setValue(QLatin1String(LastSaveFolderKey), QFileInfo(savedFilePath).absolutePath());
}

QString AskSaveFileName(QWidget* parent, const QString& title, const QString& proposedName, const QString& filter,
                        const QString& suffix)
{
    return AskSaveFile(parent, title, proposedName, QStringList{filter}, 0, suffix).path;
}

SaveChoice AskSaveFile(QWidget* parent, const QString& title, const QString& proposedName, const QStringList& filters,
                       int chosen, const QString& suffix)
{
    QFileDialog dialog(parent, title, LastSaveFolder());
    dialog.setNameFilters(filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    // Index 0 needs no call, as the dialog starts on its first filter; an index out of range
    // leaves that one selected too.
    if (chosen > 0 && chosen < filters.size())
        dialog.selectNameFilter(filters[chosen]);
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // indexOf gives -1 for a filter not found in the list, which max turns into 0.
    return SaveChoice{dialog.selectedFiles().first(), std::max(0, int(filters.indexOf(dialog.selectedNameFilter())))};
}
