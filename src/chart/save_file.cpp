/*
 * Puts up the save dialog, and writes bytes through a temporary file that takes the target's place
 * at commit. Failures come back as text, not as exceptions.
 */
#include "save_file.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

QString AskSavePath(QWidget* parent, const QString& caption, const QString& suggestedName, const QString& filter,
                    const QString& suffix)
{
    QSettings settings;
    QString folder = settings.value(QLatin1String(LastSaveFolderKey)).toString();
    // A remembered folder that no longer exists gives way to the home folder.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    QString path = QFileDialog::getSaveFileName(parent, caption, QDir(folder).filePath(suggestedName), filter);
    if (path.isEmpty())
        return {};
    // With the suffix ".png", "flow" becomes "flow.png" while "flow.PNG" stays as it is.
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    settings.setValue(QLatin1String(LastSaveFolderKey), QFileInfo(path).absolutePath());
    return path;
}

QString SaveFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    const auto failed = [&] {
        // Taken before cancelWriting, while it still describes the call that failed.
        const QString reason = file.errorString();
        file.cancelWriting();
        return QStringLiteral("Не удалось сохранить файл %1: %2").arg(QDir::toNativeSeparators(path), reason);
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    // commit() can report success after a short write or a failed flush.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return failed();
    if (!file.commit())
        return QStringLiteral("Не удалось сохранить файл %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    return {};
}
