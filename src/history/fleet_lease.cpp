/*
 * Names the running process and holds the file lock that lets one collector at a time fill an
 * SQLite history. The constructor opens the lock file, asks for flock without waiting, and then
 * either writes its own pid and host into it or reads what is there to name the holder in the
 * refusal. The open descriptor in fd_ is the lock itself: it must stay open as long as the object
 * lives, and -1 means nothing is held.
 */
#include "fleet_lease.h"

#include "history_error.h"

#include <QFile>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

LeaseHolder LeaseHolder::ThisProcess()
{
    LeaseHolder holder;
    // Zeroed and filled to one byte short, so a host name cut at the buffer's end is still
    // terminated.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        host[0] = '\0';
    holder.host = QString::fromLocal8Bit(host);
    holder.pid = qint64(::getpid());
    holder.token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return holder;
}

QString LeaseHolder::ProcessText() const
{
    return QStringLiteral("процесс %1 на машине %2").arg(pid).arg(host);
}

CollectorLock::CollectorLock(const HistoryLocation& location, const LeaseHolder& holder)
{
    if (location.kind != HistoryLocation::Kind::SQLite)
        return;
    path_ = location.file + QStringLiteral("-collector");
    const QByteArray name = QFile::encodeName(path_);
    fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0)
        throw HistoryError(HistoryError::Problem::Unavailable,
                           QStringLiteral("Журнал чтений не открывается для сборщика: \"%1\"").arg(path_),
                           QString::fromLocal8Bit(std::strerror(errno)));
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // Saved first: pread and close below may overwrite errno, which decides between Busy and
        // Unavailable.
        const int error = errno;
        QByteArray said(256, '\0');
        const ssize_t got = ::pread(fd_, said.data(), said.size() - 1, 0);
        ::close(fd_);
        fd_ = -1;
        if (error != EWOULDBLOCK)
            throw HistoryError(HistoryError::Problem::Unavailable,
                               QStringLiteral("Журнал чтений не открывается для сборщика: \"%1\"").arg(path_),
                               QString::fromLocal8Bit(std::strerror(error)));
        // The holder wrote "PID HOST" when it took the lock.
        const QStringList fields = QString::fromUtf8(said.left(got > 0 ? got : 0)).trimmed().split(QLatin1Char(' '));
        LeaseHolder first;
        // "1234 db1" gives pid 1234 and host "db1"; an empty file gives pid 0, reported as an
        // unknown process.
        first.pid = fields.value(0).toLongLong();
        first.host = fields.value(1);
        throw HistoryError(HistoryError::Problem::Busy,
                           QStringLiteral("Журнал чтений \"%1\" уже пополняет другой сборщик: %2")
                               .arg(location.file, first.pid > 0 ? first.ProcessText() : QStringLiteral("процесс неизвестен")));
    }
    const QByteArray text = QStringLiteral("%1 %2\n").arg(holder.pid).arg(holder.host).toUtf8();
    // Emptied before writing, or a shorter text would keep the tail of a longer one.
    if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, text.constData(), size_t(text.size()), 0) != text.size()) {
        const int error = errno;
        ::close(fd_);
        // The destructor does not run after a throwing constructor, so the descriptor is closed
        // here.
        fd_ = -1;
        throw HistoryError(HistoryError::Problem::WriteFailed,
                           QStringLiteral("Журнал чтений не открывается для сборщика: \"%1\"").arg(path_),
                           QString::fromLocal8Bit(std::strerror(error)));
    }
}

CollectorLock::~CollectorLock()
{
    if (fd_ < 0)
        return;
    // The file stays: removing it could part a later taker's file from the
    // one a third opens. Emptied, it names nobody.
    [[maybe_unused]] const int emptied = ::ftruncate(fd_, 0);
    ::close(fd_);
}
