/*
 * Starts one simulated meter for each line asked for, puts a TCP converter or a calling modem in
 * front of each when the options say so, and runs the Qt event loop until a signal ends it. The
 * lines come first because links, converters and modems are all built on them, and they go last on
 * the way out. A failure during setup ends in Fail, which prints to stderr and exits with 2 before
 * the event loop has started.
 */
#include "cli/read_command.h"
#include "meter_sim.h"
#include "sim_options.h"
#include "tcp_converter.h"
#include "tcp_modem.h"
#include "tcp_options.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// At namespace scope because a signal handler receives nothing but the signal number. OnSignal
// writes to end 1 and the notifier in main reads end 0; main fills both before it installs the
// handlers.
int signalPipe[2] = {-1, -1};

// One byte per signal through the pipe: 0 to quit, 1 to drop the call.
void OnSignal(int number)
{
    // The handler can interrupt any code, so it does no more than write(), which is
    // async-signal-safe; the event loop does the work later.
    const char byte = number == SIGUSR1 ? 1 : 0;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// std::exit does not unwind the stack, so the caller's local objects are not destroyed. Code that
// has already made links must clear the lines before it calls this, or the links stay behind.
[[noreturn]] void Fail(const QString& message)
{
    std::fprintf(stderr, "qlm-sim: %s\n", qUtf8Printable(message));
    std::exit(2);
}

// Every line holds its pseudo-terminal's two ends and the end a converter
// or modem opens, and a connection or more: a few hundred lines pass the
// usual soft limit of 1024 descriptors, so it is raised as far as the hard
// limit allows.
void MakeRoomForLines(int count, int clientsPerLine)
{
    // Three descriptors a line plus its clients, and 64 on top: 300 lines with one client each
    // need 300 x 4 + 64 = 1264.
    const rlim_t needed = rlim_t(count) * rlim_t(3 + clientsPerLine) + 64;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= needed)
        return;
    // Without privileges the soft limit can go no higher than the hard one, so a shortfall is
    // reported here with its numbers and not as a bare setrlimit failure.
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < needed)
        Fail(QStringLiteral("%1 lines need some %2 open files, and the hard limit is %3 (ulimit -Hn)")
                 .arg(count)
                 .arg(qulonglong(needed))
                 .arg(qulonglong(limit.rlim_max)));
    limit.rlim_cur = needed;
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
        Fail(QStringLiteral("cannot raise the limit of open files to %1").arg(qulonglong(needed)));
}

// The system's pseudo-terminals are counted; say so plainly when there are
// too few left for the lines asked for.
void CheckTerminalsLeft(int count)
{
    QFile maxFile(QStringLiteral("/proc/sys/kernel/pty/max"));
    QFile inUseFile(QStringLiteral("/proc/sys/kernel/pty/nr"));
    // Without these files there is nothing to compare; the MeterSim constructor still throws when
    // openpty finds no terminal.
    if (!maxFile.open(QIODevice::ReadOnly) || !inUseFile.open(QIODevice::ReadOnly))
        return;
    const long long max = maxFile.readAll().trimmed().toLongLong();
    const long long inUse = inUseFile.readAll().trimmed().toLongLong();
    // Text that is no number reads as 0, and a maximum of 0 skips the check. With a maximum of
    // 4096 and 4000 in use, 96 lines pass and 97 fail.
    if (max > 0 && max - inUse < count)
        Fail(QStringLiteral("%1 lines need as many pseudo-terminals, and only %2 of the system's %3 are free "
                            "(/proc/sys/kernel/pty/max)")
                 .arg(count)
                 .arg(max - inUse)
                 .arg(max));
}

using Lines = std::vector<std::unique_ptr<MeterSim>>;

// Both resource checks run before the first line is made. An exception from the options or from a
// meter's constructor ends the program here with one message.
Lines MakeLines(const QCommandLineParser& parser)
{
    Lines lines;
    try {
        CheckTcpOptions(parser);
        const int count = LineCount(parser);
        // Only an estimate for the descriptor count: a value that is no number reads as 0 and
        // counts as 1 here, and MakeConverters rejects it later.
        const int clients = parser.isSet(QStringLiteral("tcp-listen"))
                                ? std::max(1, parser.value(QStringLiteral("max-clients")).toInt())
                                : 1;
        MakeRoomForLines(count, clients);
        CheckTerminalsLeft(count);
        for (int index = 0; index < count; ++index)
            lines.push_back(MakeLine(parser, index));
    } catch (const UsageError& error) {
        Fail(error.message());
    } catch (const std::exception& error) {
        Fail(QString::fromLocal8Bit(error.what()));
    }
    return lines;
}

// All lines write to one log; with several, each line's own are tagged with
// its index.
void ShareLog(const Lines& lines, const QString& path)
{
    // The file is opened once and shared; each line holds a reference to it, so it stays open
    // until the last line is gone.
    auto log = std::make_shared<QFile>(path);
    if (!log->open(QIODevice::WriteOnly | QIODevice::Append))
        Fail(QStringLiteral("cannot write %1").arg(path));
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const QByteArray tag = lines.size() > 1 ? '[' + QByteArray::number(qulonglong(index)) + "] " : QByteArray();
        lines[index]->ShareLog(log, tag);
    }
}

// A lone line takes the last --link given, as it always has; several lines
// take one each, in order.
void MakeLinks(Lines& lines, const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    if (lines.size() == 1) {
        QString error;
        if (!lines.front()->MakeLink(paths.last(), &error))
            Fail(error);
        return;
    }
    // Checked before the first link is made, so there is nothing to undo on this path.
    if (std::size_t(paths.size()) != lines.size())
        Fail(QStringLiteral("--link: give one path for each of the %1 lines").arg(lines.size()));
    for (std::size_t index = 0; index < lines.size(); ++index) {
        QString error;
        if (!lines[index]->MakeLink(paths[qsizetype(index)], &error)) {
            lines.clear(); // removes the links made so far
            Fail(error);
        }
    }
}

using Converters = std::vector<std::unique_ptr<TcpConverter>>;

// With --tcp-listen, a converter in front of each line, line i at port + i.
Converters MakeConverters(const QCommandLineParser& parser, Lines& lines)
{
    Converters converters;
    if (!parser.isSet(QStringLiteral("tcp-listen"))) {
        if (parser.isSet(QStringLiteral("max-clients")))
            Fail(QStringLiteral("--max-clients needs --tcp-listen"));
        return converters;
    }
    bool ok = false;
    const int port = parser.value(QStringLiteral("tcp-listen")).toInt(&ok);
    // The last line's port has to fit as well: from 65530, 6 lines end at 65535 and pass, while 7
    // are refused.
    if (!ok || port < 0 || port + int(lines.size()) - 1 > 65535)
        Fail(QStringLiteral("--tcp-listen takes a port from 0 to 65535"));
    const int maxClients = parser.value(QStringLiteral("max-clients")).toInt(&ok);
    if (!ok || maxClients < 1)
        Fail(QStringLiteral("--max-clients takes a number of at least 1"));
    for (std::size_t index = 0; index < lines.size(); ++index) {
        std::unique_ptr<TcpConverter> converter;
        try {
            converter = std::make_unique<TcpConverter>(*lines[index], maxClients, NetworkSettings(parser, int(index)));
        } catch (const UsageError& error) {
            Fail(error.message());
        }
        const quint16 at = port == 0 ? 0 : quint16(port + int(index));
        QString error;
        if (!converter->Listen(at, &error)) {
            converters.clear();
            lines.clear(); // removes the links made so far
            Fail(QStringLiteral("cannot listen at port %1: %2").arg(at).arg(error));
        }
        converters.push_back(std::move(converter));
    }
    return converters;
}

using Modems = std::vector<std::unique_ptr<TcpModem>>;

// With --tcp-connect, a modem in front of each line that calls the server
// and says so on a line of its own each time it has registered.
Modems MakeModems(const QCommandLineParser& parser, Lines& lines)
{
    Modems modems;
    if (!parser.isSet(QStringLiteral("tcp-connect")))
        return modems;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        TcpModem::Settings settings;
        try {
            settings = ModemSettings(parser, int(index), int(lines.size()));
        } catch (const UsageError& error) {
            Fail(error.message());
        }
        // An IPv6 address contains colons itself, so it goes in brackets to keep the port apart:
        // ::1 with port 5000 becomes [::1]:5000.
        const QString host = settings.host.contains(QLatin1Char(':')) ? '[' + settings.host + ']' : settings.host;
        const QByteArray shown = QStringLiteral("registered %1 at tcp://%2:%3\n")
                                     .arg(RegistrationShown(parser, settings.registration), host)
                                     .arg(settings.port)
                                     .toLocal8Bit();
        const QString endpoint = QStringLiteral("%1:%2").arg(host).arg(settings.port);
        // Copied out now because settings is moved into the modem on the next line and must not be
        // read after that. The handlers below capture their texts by value, since they run long
        // after this pass of the loop.
        const int pauseMs = settings.callAgainMs;
        auto modem = std::make_unique<TcpModem>(*lines[index], std::move(settings));
        QObject::connect(modem.get(), &TcpModem::CallFailed, [endpoint, pauseMs](const QString& reason) {
            std::fprintf(stderr, "qlm-sim: cannot reach %s: %s; calling again in %d ms\n", qUtf8Printable(endpoint),
                         qUtf8Printable(reason), pauseMs);
            std::fflush(stderr);
        });
        QObject::connect(modem.get(), &TcpModem::Registered, [shown] {
            std::fwrite(shown.constData(), 1, size_t(shown.size()), stdout);
            std::fflush(stdout);
        });
        modems.push_back(std::move(modem));
    }
    return modems;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qlm-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A simulated QLM-A meter on a pseudo-terminal. Prints the port path as its first line\n"
        "(with --lines, one line per port), then answers until it is stopped (Ctrl+C).\n"
        "With --tcp-listen it prints the tcp:// line of each converter instead; with\n"
        "--tcp-connect nothing at first, then a line each time a modem has registered."));
    parser.addHelpOption();
    parser.addOptions(SimOptions());
    parser.addOptions(TcpOptions());
    // Prints and exits by itself for --help and for an unknown option, so the steps below see only
    // a command line that parsed.
    parser.process(application);

    Lines lines = MakeLines(parser);
    if (parser.isSet(QStringLiteral("log")))
        ShareLog(lines, parser.value(QStringLiteral("log")));
    MakeLinks(lines, parser.values(QStringLiteral("link")));
    Converters converters = MakeConverters(parser, lines);
    Modems modems = MakeModems(parser, lines);

    // Ctrl+C and kill end the event loop, so the links are removed on the
    // way out; SIGUSR1 drops every line's call.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        Fail(QStringLiteral("no socket pair for signals"));
    // Turns the byte from the handler into an ordinary event, so the code that drops calls or
    // quits runs in the event loop, where Qt may be used.
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &application, [&lines, &converters, &modems] {
        char byte = 0;
        // One byte is taken per activation; if more signals came in, their bytes stay readable and
        // activate the notifier again. A failed read counts as a request to quit.
        if (::read(signalPipe[0], &byte, 1) == 1 && byte == 1) {
            for (const auto& line : lines)
                line->DropCall();
            for (const auto& converter : converters)
                converter->DropClients();
            for (const auto& modem : modems)
                modem->DropConnection();
        } else {
            QCoreApplication::quit();
        }
    });
    // Installed only now that the socket pair exists. Until here a Ctrl+C has its default effect
    // and ends the process at once.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGHUP, OnSignal);
    std::signal(SIGUSR1, OnSignal);

    if (converters.empty() && modems.empty()) {
        for (const auto& line : lines)
            std::printf("%s\n", qPrintable(line->PortPath()));
    }
    for (const auto& converter : converters)
        std::printf("tcp://127.0.0.1:%u\n", unsigned(converter->Port()));
    // Standard output is block-buffered when it is a pipe; without the flush a program waiting for
    // the port path would not see it while the simulator runs.
    std::fflush(stdout);
    // Started last, when the signal handlers are in place and the lines above have been printed.
    for (const auto& modem : modems)
        modem->Start();
    const int result = QCoreApplication::exec();
    // Modems and converters were built on the meters, so they go before the lines. Clearing the
    // lines runs the MeterSim destructors, which remove the links.
    modems.clear();
    converters.clear();
    lines.clear();
    return result;
}
