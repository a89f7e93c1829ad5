/*
 * Holds both ends of a pseudo-terminal: the test writes and reads the master, while the port opens
 * the slave by its path.
 */
#include "pty_peer.h"

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

PtyPeer::PtyPeer()
{
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    // Raw mode keeps the terminal from echoing, translating CR LF or holding bytes back until a
    // line ends.
    termios settings{};
    ::tcgetattr(slave_, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(slave_, TCSANOW, &settings);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    char name[128] = {};
    ::ptsname_r(master_, name, sizeof name);
    path_ = QFile::decodeName(name);
}

PtyPeer::~PtyPeer()
{
    Close();
}

// The master is non-blocking, so a full terminal buffer throws here instead of waiting.
void PtyPeer::Send(const QByteArray& bytes)
{
    if (::write(master_, bytes.constData(), std::size_t(bytes.size())) != bytes.size())
        throw std::runtime_error("short write to the pseudo-terminal");
}

QByteArray PtyPeer::Receive(int timeoutMs)
{
    QByteArray received;
    pollfd ready{master_, POLLIN, 0};
    if (::poll(&ready, 1, timeoutMs) <= 0)
        return received;
    char buffer[256];
    ssize_t count;
    // Drains until the non-blocking read finds nothing more; a blocking one would hang after the
    // last byte.
    while ((count = ::read(master_, buffer, sizeof buffer)) > 0)
        received.append(buffer, count);
    return received;
}

void PtyPeer::Close()
{
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
    // With -1 in both, the destructor's second Close does nothing.
    master_ = slave_ = -1;
}
