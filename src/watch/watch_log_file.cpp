#include "watch_log_file.h"

#include "output_file.h"
#include "qlm_error.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

WatchLogFile::~WatchLogFile()
{
    Close();
}

void WatchLogFile::Fail(int error) const
{
    const QString message = SaveFailedMessage(path_);
    if (error == ELOOP)
        throw FileError(message, LinkRefusedReason());
    if (error == 0)
        throw FileError(message, QStringLiteral("это не обычный файл"));
    throw FileError(message, qt_error_string(error));
}

void WatchLogFile::Open(const QString& path, const QByteArray& heading)
{
    Close();
    path_ = path;
    // No link is followed, and a pipe with no reader does not hold the window.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        Fail(errno);
    struct stat entry{};
    const int statError = ::fstat(fd, &entry) == 0 ? 0 : errno;
    if (statError != 0 || !S_ISREG(entry.st_mode)) {
        ::close(fd);
        Fail(statError);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    if (entry.st_size == 0) {
        try {
            Append(QByteArrayLiteral("\xEF\xBB\xBF") + heading);
        } catch (...) {
            Close();
            throw;
        }
    }
}

void WatchLogFile::Append(const QByteArray& line)
{
    const off_t before = ::lseek(fd_, 0, SEEK_END);
    if (WriteAll(fd_, line))
        return;
    const int error = errno;
    // Half a row would spoil the file for every reader after it: it is
    // taken back when the system lets it.
    [[maybe_unused]] const bool takenBack = before >= 0 && ::ftruncate(fd_, before) == 0;
    Fail(error);
}

void WatchLogFile::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}
