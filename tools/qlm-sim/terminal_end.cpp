/*
 * Opens a simulated line's terminal without blocking and lets the event loop drive both
 * directions. Arriving bytes are emitted as read, in pieces of at most 512 that need not match
 * messages; outgoing ones join a queue that Flush empties as far as the terminal takes them.
 */
#include "terminal_end.h"

#include "meter_sim.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

TerminalEnd::TerminalEnd(MeterSim& line, QObject* parent) : QObject(parent)
{
    fd_ = ::open(line.PortPath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        throw std::runtime_error("cannot open the simulated line's terminal");
    termios raw{};
    ::tcgetattr(fd_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(fd_, TCSANOW, &raw);
    readable_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(readable_.get(), &QSocketNotifier::activated, this, &TerminalEnd::Readable);
    writable_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Write);
    // Enabled only while bytes wait, since a terminal with room would wake the loop again and
    // again.
    writable_->setEnabled(false);
    connect(writable_.get(), &QSocketNotifier::activated, this, &TerminalEnd::Flush);
}

TerminalEnd::~TerminalEnd()
{
    // The notifiers go first, so that neither watches a closed descriptor.
    readable_.reset();
    writable_.reset();
    ::close(fd_);
}

void TerminalEnd::Write(const QByteArray& bytes)
{
    unsent_ += bytes;
    Flush();
}

// The meter reads in this same thread: a full line waits for the loop to
// come round rather than spinning here.
void TerminalEnd::Flush()
{
    while (!unsent_.isEmpty()) {
        const ssize_t n = ::write(fd_, unsent_.constData(), size_t(unsent_.size()));
        if (n > 0) {
            // A write may take only part: of 10 bytes, 4 go and 6 stay in front of later ones.
            unsent_.remove(0, n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            if (n < 0 && errno != EAGAIN)
                unsent_.clear(); // the line is gone: nothing will take them
            break;
        }
    }
    writable_->setEnabled(!unsent_.isEmpty());
}

void TerminalEnd::Readable()
{
    char buffer[512];
    ssize_t n;
    while ((n = ::read(fd_, buffer, sizeof buffer)) > 0)
        emit Received(QByteArray(buffer, qsizetype(n)));
}
