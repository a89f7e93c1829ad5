#include "folder_lock.h"

#include "cli/cli_text.h"
#include "output_file.h"
#include "qlm_error.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const QString& path, int error)
{
    throw FileError(CliText("files", "the lock file %1 cannot be made").arg(QDir::toNativeSeparators(path)),
                    qt_error_string(error));
}

} // namespace

FolderLock::FolderLock(const QString& folder) : path_(QDir(folder).filePath(QStringLiteral(".qlm-batch.lock"))) {}

FolderLock::~FolderLock()
{
    if (fd_ < 0)
        return;
    // Removed while still held: a batch that opened it meanwhile finds it
    // gone when it has the lock, and makes a new one.
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
}

bool FolderLock::TryLock()
{
    RefuseLink(path_);
    const QByteArray name = QFile::encodeName(path_);
    for (;;) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0)
            Fail(path_, errno);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return false;
            Fail(path_, error);
        }
        // The batch that held it may have removed it between the open and
        // the lock: only the file under the name counts.
        struct stat opened{};
        struct stat named{};
        if (::fstat(fd, &opened) == 0 && ::lstat(name.constData(), &named) == 0 && opened.st_dev == named.st_dev
            && opened.st_ino == named.st_ino) {
            fd_ = fd;
            return true;
        }
        ::close(fd);
    }
}
