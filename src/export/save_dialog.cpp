/*
 * Asks for a file name, starting in a folder kept in the settings. Asking only reads that folder:
 * the caller stores a new one with RememberSaveFolder, given the path of the saved file.
 */
#include "save_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

QString LastSaveFolder()
{
    QSettings settings(QStringLiteral("qlm-stat"), QStringLiteral("qlm-stat"));
    const QString last = settings.value(QLatin1String(LastSaveFolderKey)).toString();
    // A remembered folder may since have been deleted or unmounted, so it is used only while it
    // exists.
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
    // Only the folder is kept: "/home/u/a.pdf" stores "/home/u".
    settings.setValue(QLatin1String(LastSaveFolderKey), QFileInfo(savedFilePath).absolutePath());
}

QString AskSaveFileName(QWidget* parent, const QString& title, const QString& proposedName, const QString& filter,
                        const QString& suffix)
{
    QFileDialog dialog(parent, title, LastSaveFolder(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    // Selected after the folder is set, so the bare name is taken within it.
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}
