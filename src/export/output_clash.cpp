/*
 * Finds outputs that would land on one file by turning each path into an identity text and
 * comparing the texts. OutputClash lists the guarded files first, then tests each output against
 * the list and adds it when nothing matched, so one list serves both kinds of clash.
 */
#include "output_clash.h"

#include "cli/cli_text.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <sys/stat.h>

namespace {

// What a path names, as two paths naming one file give the same text; none
// for a stream.
std::optional<QString> IdentityOf(const QString& path)
{
    struct stat target{};
    // stat follows links, so a link and its target get one identity, as do two hard links.
    if (::stat(QFile::encodeName(path).constData(), &target) == 0) {
        if (S_ISCHR(target.st_mode) || S_ISFIFO(target.st_mode))
            return std::nullopt;
        return QStringLiteral("inode %1:%2").arg(quint64(target.st_dev)).arg(quint64(target.st_ino));
    }
    // Not there yet: its folder resolved through links, then its name.
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString where = folder.isEmpty() ? QDir::cleanPath(info.absolutePath()) : folder;
    return QStringLiteral("path ") + QDir(where).filePath(info.fileName());
}

} // namespace

QList<NamedFile> HistoryFilesOf(const QString& historyFile)
{
    const QString name = CliText("files", "the history in use (%1)").arg(QDir::toNativeSeparators(historyFile));
    QList<NamedFile> files{{name, historyFile}};
    // The side files share the history's name, so a clash with one is reported as a clash with the
    // history.
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        files.append({name, historyFile + QLatin1String(suffix)});
    return files;
}

QString OutputClash(const QList<NamedFile>& outputs, const QList<NamedFile>& guarded)
{
    QList<std::pair<QString, const NamedFile*>> seen;
    for (const NamedFile& file : guarded) {
        if (const auto identity = IdentityOf(file.path))
            seen.append({*identity, &file});
    }
    // Entries below this index are guarded files; those from it on are earlier outputs, which get
    // the other message.
    const qsizetype guardedCount = seen.size();
    for (const NamedFile& output : outputs) {
        const auto identity = IdentityOf(output.path);
        if (!identity)
            continue;
        for (qsizetype i = 0; i < seen.size(); ++i) {
            if (seen[i].first != *identity)
                continue;
            const QString path = QDir::toNativeSeparators(output.path);
            if (i < guardedCount)
                return CliText("files", "%1 %2 would be written over %3").arg(output.name, path, seen[i].second->name);
            return CliText("files", "%1 %2 and %3 %4 name the same file")
                .arg(seen[i].second->name, QDir::toNativeSeparators(seen[i].second->path), output.name, path);
        }
        seen.append({*identity, &output});
    }
    return {};
}
