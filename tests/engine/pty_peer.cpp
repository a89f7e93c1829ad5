/*
 * Opens a pseudo-terminal pair and plays the device at its master end, while the port under test
 * opens the slave end through a link. Send writes to the master and waits until the slave's input
 * queue has grown; Receive collects what the port wrote. The slave descriptor kept here lets Send
 * measure that queue.
 */
#include "pty_peer.h"

#include <QDeadlineTimer>
#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

PtyPeer::PtyPeer()
{
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    // Raw mode passes bytes unchanged and without echo; otherwise a received "\r" could turn into
    // "\n".
    termios settings{};
    ::tcgetattr(slave_, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(slave_, TCSANOW, &settings);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    char name[128] = {};
    ::ptsname_r(master_, name, sizeof name);
    device_ = QFile::decodeName(name);
    path_ = own_.To(device_);
}

PtyPeer::~PtyPeer()
{
    Close();
    if (slave_ >= 0)
        ::close(slave_);
}

namespace {

// Bytes in the terminal's input, whoever holds it open: the port and this
// peer's own slave descriptor share one queue.
int InputCount(int slave)
{
    int count = 0;
    return ::ioctl(slave, FIONREAD, &count) == 0 ? count : -1;
}

} // namespace

void PtyPeer::Send(const QByteArray& bytes)
{
    const int before = InputCount(slave_);
    // With 3 bytes already queued and 5 written, the wait below ends at 8, so nothing may read the
    // port meanwhile.
    if (::write(master_, bytes.constData(), std::size_t(bytes.size())) != bytes.size())
        throw std::runtime_error("short write to the pseudo-terminal");
    // The kernel hands written bytes over to the other side a moment later.
    const QDeadlineTimer deadline(60000);
    while (InputCount(slave_) < before + bytes.size()) {
        if (deadline.hasExpired())
            throw std::runtime_error("the bytes never reached the port");
        ::poll(nullptr, 0, 1);
    }
}

QByteArray PtyPeer::Receive(qsizetype count)
{
    QByteArray received;
    const QDeadlineTimer deadline(60000);
    while (received.size() < count && !deadline.hasExpired()) {
        // The master is non-blocking, so the inner loop drains what is there and returns to poll;
        // the result can exceed `count`.
        pollfd ready{master_, POLLIN, 0};
        if (::poll(&ready, 1, int(qMax<qint64>(1, deadline.remainingTime()))) <= 0)
            continue;
        char buffer[256];
        ssize_t read;
        while ((read = ::read(master_, buffer, sizeof buffer)) > 0)
            received.append(buffer, read);
    }
    return received;
}

void PtyPeer::Close()
{
    if (master_ >= 0)
        ::close(master_);
    // Keeps the destructor's own Close from closing the descriptor twice.
    master_ = -1;
}
