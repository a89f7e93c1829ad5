#include "interrupt_watch.h"

#include "history_wait.h"

#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPair[2] = {-1, -1};
std::atomic<bool> signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr int WatchedSignals[] = {SIGINT, SIGTERM, SIGHUP};

void OnSignal(int number)
{
    // A history's statement may be holding this thread: its wait ends now.
    // Only the first signal cancels: a later one may come while the ending
    // writes the read's copy, which must not be cancelled half-way.
    if (!signalled.exchange(true))
        CancelHistoryWaits();
    const auto byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const auto written = ::write(signalPair[1], &byte, 1);
}

} // namespace

InterruptWatch::InterruptWatch(std::function<void(int)> onInterrupt) : onInterrupt_(std::move(onInterrupt))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPair) != 0)
        return; // the signals then end the program as they end any other
    notifier_ = new QSocketNotifier(signalPair[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &InterruptWatch::OnReadable);
    struct sigaction action{};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // The handler stays for every further signal: a default action then
    // would end the program before the ending has written what was read.
    action.sa_flags = SA_RESTART;
    for (const int number : WatchedSignals)
        ::sigaction(number, &action, nullptr);
}

InterruptWatch::~InterruptWatch()
{
    for (const int number : WatchedSignals)
        std::signal(number, SIG_DFL);
    signalled.store(false);
    delete notifier_;
    for (int& fd : signalPair) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void InterruptWatch::OnReadable()
{
    unsigned char numbers[16];
    ssize_t count = 0;
    while ((count = ::read(signalPair[0], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            if (onInterrupt_)
                onInterrupt_(numbers[i]);
        }
    }
}
