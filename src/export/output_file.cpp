/*
 * Writes output either straight into a stream or by way of a temporary file renamed over the
 * target. WriteOutputFile chooses between the two with IsStreamOutput, and refuses a link before
 * it creates anything. The helpers below report failure through errno, which their callers must
 * save before another system call changes it, and the public functions turn it into a FileError.
 */
#include "output_file.h"

#include "qlm_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void FailWith(const QString& path, int error)
{
    throw FileError(SaveFailedMessage(path), qt_error_string(error));
}

// A new file beside `path`, hidden, that nobody else has opened.
int CreateTemporary(const QString& path, QByteArray& name)
{
    // The same folder keeps the later rename within one file system. For "day.csv" and the random
    // value 42 the name is ".day.csv.0000002a.tmp".
    const QFileInfo info(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString hidden = QStringLiteral(".%1.%2.tmp")
                                   .arg(info.fileName())
                                   .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        name = QFile::encodeName(info.dir().filePath(hidden));
        // O_EXCL makes the open fail if the name is taken, even by a link. Only that failure is
        // worth another random name; any other goes back to the caller with errno set.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

QString SaveFailedMessage(const QString& path)
{
    return QStringLiteral("Не удалось сохранить файл \"%1\"").arg(QDir::toNativeSeparators(path));
}

QString LinkRefusedReason()
{
    return QStringLiteral("это символическая ссылка; она оставлена как есть");
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // May take fewer bytes than asked: of 10 bytes with 4 taken, the next pass offers the
        // remaining 6.
        const ssize_t written = ::write(fd, next, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        // A write of nothing sets no errno, so EIO is put there to give the caller a reason, and
        // the loop cannot spin.
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        next += written;
        left -= written;
    }
    return true;
}


bool IsPlainFile(const QString& path)
{
    // lstat looks at the entry itself, so a link to a regular file gives false.
    struct stat entry{};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 && S_ISREG(entry.st_mode);
}

void RefuseLink(const QString& path)
{
    struct stat entry{};
    if (::lstat(QFile::encodeName(path).constData(), &entry) == 0 && S_ISLNK(entry.st_mode))
        throw FileError(SaveFailedMessage(path), LinkRefusedReason());
}

bool IsStreamOutput(const QString& path)
{
    // stat follows links, so a link to a device counts as a stream and is never refused as a link.
    struct stat target{};
    if (::stat(QFile::encodeName(path).constData(), &target) != 0)
        return false; // nothing there yet (or a dangling link, refused as a link)
    if (S_ISCHR(target.st_mode) || S_ISFIFO(target.st_mode))
        return true;
    if (S_ISREG(target.st_mode))
        return false;
    if (S_ISSOCK(target.st_mode))
        throw FileError(SaveFailedMessage(path), QStringLiteral("это сокет; файл в него не пишется"));
    if (S_ISDIR(target.st_mode))
        throw FileError(SaveFailedMessage(path), QStringLiteral("это папка"));
    throw FileError(SaveFailedMessage(path), QStringLiteral("это не обычный файл; он оставлен как есть"));
}

void WriteIntoStream(const QString& path, const QByteArray& bytes)
{
    // A FIFO's open waits for its reader, as a shell's redirection does.
    int fd = -1;
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        FailWith(path, errno);
    const bool written = WriteAll(fd, bytes);
    // Taken before close, which may overwrite errno.
    const int error = errno;
    // An interrupted close counts as closed; it is not repeated, since the descriptor may already
    // be free.
    const bool closed = ::close(fd) == 0 || errno == EINTR;
    if (!written)
        FailWith(path, error);
    if (!closed)
        FailWith(path, errno);
}

void WriteOutputFile(const QString& path, const QByteArray& bytes)
{
    if (IsStreamOutput(path)) {
        WriteIntoStream(path, bytes);
        return;
    }
    // Must come after the stream check, or a link such as /dev/stdout would be refused.
    RefuseLink(path);
    QByteArray temporary;
    const int fd = CreateTemporary(path, temporary);
    if (fd < 0)
        FailWith(path, errno);
    // A file that is replaced keeps its permissions.
    struct stat existing{};
    // Done before the rename, so the file never appears under its final name with other
    // permissions. A new file keeps what the umask leaves of 0666.
    if (::lstat(QFile::encodeName(path).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(fd, existing.st_mode & 07777);
    // Flushed before the rename, so a crash cannot leave the new name on data that never reached
    // the disk.
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int error = errno;
    const bool closed = ::close(fd) == 0;
    if (written && !closed)
        error = errno;
    // The rename is tried only after a good write and close; if it is what failed, errno is its
    // own and is taken below. In every failure the temporary file is removed and the target stays
    // untouched.
    if (!written || !closed || ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        if (written && closed)
            error = errno;
        ::unlink(temporary.constData());
        FailWith(path, error);
    }
}

void CheckFolderWritable(const QString& folder)
{
    // Only lends its name to the temporary file; a file called "probe" in the folder is not
    // touched.
    const QString probe = QDir(folder).filePath(QStringLiteral("probe"));
    QByteArray temporary;
    const int fd = CreateTemporary(probe, temporary);
    if (fd < 0)
        throw FileError(QStringLiteral("--out %1: no file can be written there").arg(folder), qt_error_string(errno));
    // Creating a file can succeed on a full disk, so a byte is written too.
    const bool written = WriteAll(fd, QByteArrayLiteral("\n"));
    const int error = errno;
    ::close(fd);
    ::unlink(temporary.constData());
    if (!written)
        throw FileError(QStringLiteral("--out %1: no file can be written there").arg(folder), qt_error_string(error));
}
