// The listener for modems that call in: its memory holding a number of idle
// registered modems (qlm-sim --tcp-connect --lines N, heartbeats every few
// seconds), and the time from a modem's registration to the first request
// the engine's line writes to it, for a line that already waits and for a
// modem that registered before the line was opened.
//   listen_bench [modems, default 500] [rounds, default 20] [path of qlm-sim]
#include "bench_support.h"
#include "meter_engine.h"
#include "modem_listener.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The resident memory of this process, in KiB.
long RssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

bool RunUntil(const std::function<bool()>& done, int guardMs)
{
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > guardMs)
            loop.quit();
    });
    poll.start(2);
    if (!done())
        loop.exec();
    return done();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// One round: a line in a thread of its own opens modem-id:FIRST; the bench's
// own modem registers as FIRST (after the line waits, or before it opens)
// and times its registration to the first bytes it is sent.
double RegistrationToFirstRequestMs(ModemListener& listener, bool lineWaitsFirst)
{
    QTcpSocket modem;
    QElapsedTimer clock;
    double ms = -1;
    QObject::connect(&modem, &QTcpSocket::readyRead, [&] {
        if (ms < 0)
            ms = double(clock.nsecsElapsed()) / 1e6;
        modem.readAll();
    });
    const auto call = [&] {
        modem.connectToHost(QHostAddress::LocalHost, listener.Port());
        modem.waitForConnected(10000);
        clock.start();
        modem.write("FIRST\r\n");
        modem.flush();
    };
    if (!lineWaitsFirst) {
        call();
        RunUntil([&] { return listener.HasModem(QStringLiteral("FIRST")); }, 10000);
    }
    std::atomic<bool> done{false};
    std::unique_ptr<QThread> line(QThread::create([&] {
        MeterEngine engine;
        ArchiveReadRequest day;
        day.dayMode = true;
        day.start = QDate(2014, 10, 14);
        day.startedAt = QDateTime(QDate(2015, 3, 10), QTime(12, 0));
        engine.ReadArchive({ParseLineAddress(QStringLiteral("modem-id:FIRST")), DirectLink(), 1, -1}, day);
        done = true;
    }));
    line->start();
    if (lineWaitsFirst) {
        // The line asks for its modem through the listener's events: it waits
        // once the listener has been told.
        QThread::msleep(100);
        QCoreApplication::processEvents();
        call();
    }
    RunUntil([&] { return ms >= 0; }, 10000);
    // The read ends as a lost line.
    modem.abort();
    RunUntil([&] { return done.load(); }, 60000);
    line->wait();
    QCoreApplication::processEvents();
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int modems = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    const QString simProgram = argc > 3 ? QString::fromLocal8Bit(argv[3]) : BenchSimProgram();

    ListenOptions options;
    options.address = QStringLiteral("127.0.0.1");
    options.maxPeers = modems + 10;
    ModemListener listener(options);
    listener.Listen();

    // Idle modems: each registered, a heartbeat every 5 s.
    const long before = RssKiB();
    int registered = 0;
    QObject::connect(&listener, &ModemListener::ModemRegistered, [&] { ++registered; });
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(simProgram, {QStringLiteral("--tcp-connect"), QStringLiteral("127.0.0.1:%1").arg(listener.Port()),
                           QStringLiteral("--id"), QStringLiteral("M-"), QStringLiteral("--lines"),
                           QString::number(modems), QStringLiteral("--heartbeat"), QStringLiteral("5"),
                           QStringLiteral("--baud"), QStringLiteral("0")});
    QObject::connect(&sim, &QProcess::readyReadStandardOutput, [&] { sim.readAllStandardOutput(); });
    QElapsedTimer clock;
    clock.start();
    if (!RunUntil([&] { return registered >= modems; }, 120000)) {
        std::fprintf(stderr, "only %d of %d modems registered\n", registered, modems);
        return 1;
    }
    const double registerSeconds = clock.elapsed() / 1000.0;
    const long held = RssKiB();
    const double cpuBefore = CpuSeconds();
    clock.restart();
    {
        // 15 s of heartbeats, the bench itself asleep.
        QEventLoop hold;
        QTimer::singleShot(15000, &hold, &QEventLoop::quit);
        hold.exec();
    }
    const double holdCpu = CpuSeconds() - cpuBefore;
    const double holdWall = clock.elapsed() / 1000.0;
    const long after = RssKiB();
    std::printf("%d idle modems registered in %.1f s: RSS %ld KiB before, %ld KiB held (+%ld KiB, %.1f KiB a modem), "
                "%ld KiB after 15 s of heartbeats; CPU %.2f %% while held\n",
                modems, registerSeconds, before, held, held - before, double(held - before) / modems, after,
                100.0 * holdCpu / holdWall);
    std::printf("peers held: %d\n", listener.Peers());

    for (const bool waitsFirst : {true, false}) {
        std::vector<double> times;
        for (int i = 0; i < rounds; ++i)
            times.push_back(RegistrationToFirstRequestMs(listener, waitsFirst));
        const auto [low, high] = std::minmax_element(times.begin(), times.end());
        std::printf("registration to the first request, %s (%d rounds, %d idle modems beside it): "
                    "median %.1f ms, min %.1f, max %.1f (target < 1000 ms)\n",
                    waitsFirst ? "the line waiting" : "the modem registered first", rounds, modems, Median(times), *low,
                    *high);
    }
    sim.terminate();
    sim.waitForFinished(10000);
    return 0;
}
