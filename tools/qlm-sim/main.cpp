#include "cli/address_list.h"
#include "cli/read_command.h"
#include "meter_sim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

// One byte per signal through the pipe: 0 to quit, 1 to drop the call.
void OnSignal(int number)
{
    const char byte = number == SIGUSR1 ? 1 : 0;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

[[noreturn]] void Fail(const QString& message)
{
    std::fprintf(stderr, "qlm-sim: %s\n", qUtf8Printable(message));
    std::exit(2);
}

int IntegerOption(const QCommandLineParser& parser, const QString& name)
{
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok)
        Fail(QStringLiteral("--%1 takes a whole number, not \"%2\"").arg(name, parser.value(name)));
    return value;
}

double NumberOption(const QCommandLineParser& parser, const QString& name)
{
    bool ok = false;
    const double value = parser.value(name).toDouble(&ok);
    if (!ok)
        Fail(QStringLiteral("--%1 takes a number, not \"%2\"").arg(name, parser.value(name)));
    return value;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qlm-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A simulated QLM-A meter on a pseudo-terminal. Prints the port path as its first line,\n"
        "then answers until it is stopped (Ctrl+C)."));
    parser.addHelpOption();
    const QList<QCommandLineOption> options = {
        {QStringLiteral("link"), QStringLiteral("Make a symbolic link to the port at <path>."), QStringLiteral("path")},
        {QStringLiteral("address"), QStringLiteral("The meter's address, 1 to 31 (default 1); a list such as 1-5,7 makes a bus of\n"
                                                  "meters, each with its own archive seeded by its address and the serial number\n"
                                                  "20000 + that seed."), QStringLiteral("list"), QStringLiteral("1")},
        {QStringLiteral("numbers"), QStringLiteral("With --modem: one such bus behind each of these numbers (comma-separated),\n"
                                                   "seeded 100 * i + address for the i-th number from 0; any other number gets\n"
                                                   "NO CARRIER."), QStringLiteral("list")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the archive model (default 1)."), QStringLiteral("n"), QStringLiteral("1")},
        {QStringLiteral("modem"), QStringLiteral("A GSM modem in front of the meter: dial it with ATDT.")},
        {QStringLiteral("dial-delay"), QStringLiteral("Milliseconds before the modem's CONNECT, or \"never\" (default 3000)."), QStringLiteral("ms"), QStringLiteral("3000")},
        {QStringLiteral("constant-flow"), QStringLiteral("Water flows forward in every hour, nights included.")},
        {QStringLiteral("echo"), QStringLiteral("The modem echoes its commands.")},
        {QStringLiteral("drop-after"), QStringLiteral("With --modem: the call drops (NO CARRIER) after the n-th meter request of\n"
                                                      "each call. SIGUSR1 drops the call at any moment."), QStringLiteral("n")},
        {QStringLiteral("live"), QStringLiteral("The current readings move: the forward volume grows at the flow rate and the\n"
                                                "operating time runs.")},
        {QStringLiteral("flow-rate"), QStringLiteral("The current flow rate in m³/h (default 1.234)."), QStringLiteral("m3/h")},
        {QStringLiteral("dial-answer"), QStringLiteral("The modem's answer to a dial (default \"CONNECT 9600\"), e.g. \"NO CARRIER\"."), QStringLiteral("text")},
        {QStringLiteral("baud"), QStringLiteral("The line's speed: bytes go out at 10 bits each (default 9600; 0: at once)."), QStringLiteral("n"), QStringLiteral("9600")},
        {QStringLiteral("reply-delay"), QStringLiteral("Milliseconds from a request to the first byte of its answer (default 5)."), QStringLiteral("ms"), QStringLiteral("5")},
        {QStringLiteral("late-by"), QStringLiteral("Fault: every answer starts this many milliseconds after its request."), QStringLiteral("ms")},
        {QStringLiteral("log"), QStringLiteral("Append every request received, as hex, to <file>."), QStringLiteral("file")},
        {QStringLiteral("serial"), QStringLiteral("The serial number (default 12345)."), QStringLiteral("number")},
        {QStringLiteral("diameter"), QStringLiteral("The pipe diameter in mm (default 50)."), QStringLiteral("number")},
        {QStringLiteral("silent"), QStringLiteral("Fault: the meter never answers.")},
        {QStringLiteral("silent-from"), QStringLiteral("Fault: no answer from the n-th meter request on."), QStringLiteral("n")},
        {QStringLiteral("late"), QStringLiteral("Fault: every answer comes with the next request.")},
        {QStringLiteral("noise"), QStringLiteral("Fault: these bytes (hex) before every answer."), QStringLiteral("hex")},
        {QStringLiteral("short"), QStringLiteral("Fault: only the first n characters of every answer."), QStringLiteral("n")},
        {QStringLiteral("non-numeric"), QStringLiteral("Fault: the first digit of every answer is \"a\".")},
        {QStringLiteral("trailing-space"), QStringLiteral("Fault: a blank after every number.")},
        {QStringLiteral("missing"), QStringLiteral("Fault: no answer for these hour indexes (comma-separated)."), QStringLiteral("list")},
        {QStringLiteral("no-archive"), QStringLiteral("Fault: no answer to any archive request.")},
        {QStringLiteral("drop"), QStringLiteral("Fault: each answer is lost with probability p (0 to 1)."), QStringLiteral("p")},
        {QStringLiteral("garble"), QStringLiteral("Fault: one bit of an answer is flipped with probability p (0 to 1)."), QStringLiteral("p")},
        {QStringLiteral("fault-seed"), QStringLiteral("Seed of the draws of --drop and --garble (default 1); every lost or\n"
                                                      "garbled answer is logged to --log as a line starting with \"#\"."), QStringLiteral("n"), QStringLiteral("1")},
    };
    parser.addOptions(options);
    parser.process(application);

    QList<int> addresses;
    try {
        addresses = ParseAddressList(parser.value(QStringLiteral("address")));
    } catch (const UsageError& error) {
        Fail(QStringLiteral("--address: ") + error.message());
    }
    const int address = addresses.first();
    bool seedOk = false;
    const quint64 seed = parser.value(QStringLiteral("seed")).toULongLong(&seedOk);
    if (!seedOk)
        Fail(QStringLiteral("--seed takes a whole number"));

    std::unique_ptr<MeterSim> sim;
    try {
        sim = std::make_unique<MeterSim>(address, seed);
    } catch (const std::exception& error) {
        Fail(QString::fromLocal8Bit(error.what()));
    }
    if (parser.isSet(QStringLiteral("modem"))) {
        sim->SetModem(true);
        const QString delay = parser.value(QStringLiteral("dial-delay"));
        sim->SetDialDelay(delay == QLatin1String("never") ? -1 : IntegerOption(parser, QStringLiteral("dial-delay")));
        sim->SetEcho(parser.isSet(QStringLiteral("echo")));
        if (parser.isSet(QStringLiteral("dial-answer")))
            sim->SetDialAnswer(parser.value(QStringLiteral("dial-answer")).toLatin1());
        if (parser.isSet(QStringLiteral("drop-after"))) {
            const int dropAfter = IntegerOption(parser, QStringLiteral("drop-after"));
            if (dropAfter < 1)
                Fail(QStringLiteral("--drop-after takes a number of at least 1"));
            sim->SetDropAfter(dropAfter);
        }
    } else if (parser.isSet(QStringLiteral("drop-after"))) {
        Fail(QStringLiteral("--drop-after needs --modem"));
    }
    if (parser.isSet(QStringLiteral("flow-rate")))
        sim->Values().flowRate = NumberOption(parser, QStringLiteral("flow-rate"));
    sim->SetLiveReadings(parser.isSet(QStringLiteral("live")));
    const int baud = IntegerOption(parser, QStringLiteral("baud"));
    const int replyDelay = IntegerOption(parser, QStringLiteral("reply-delay"));
    if (baud < 0 || replyDelay < 0)
        Fail(QStringLiteral("--baud and --reply-delay take a number of at least 0"));
    sim->SetBaud(baud);
    sim->SetReplyDelay(replyDelay);
    if (parser.isSet(QStringLiteral("late-by"))) {
        const int lateBy = IntegerOption(parser, QStringLiteral("late-by"));
        if (lateBy < 0)
            Fail(QStringLiteral("--late-by takes a number of at least 0"));
        sim->SetLateBy(lateBy);
    }
    if (parser.isSet(QStringLiteral("numbers"))) {
        if (!parser.isSet(QStringLiteral("modem")))
            Fail(QStringLiteral("--numbers needs --modem"));
        const QStringList numbers = parser.value(QStringLiteral("numbers")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (numbers.isEmpty())
            Fail(QStringLiteral("--numbers takes telephone numbers such as 101,102"));
        sim->SetNumbers(addresses, numbers);
    } else if (addresses.size() > 1) {
        sim->SetBus(addresses);
    }
    sim->SetConstantFlow(parser.isSet(QStringLiteral("constant-flow")));
    if (parser.isSet(QStringLiteral("serial")))
        sim->Values().serialNumber = NumberOption(parser, QStringLiteral("serial"));
    if (parser.isSet(QStringLiteral("diameter")))
        sim->Values().diameter = NumberOption(parser, QStringLiteral("diameter"));
    sim->SetSilent(parser.isSet(QStringLiteral("silent")));
    if (parser.isSet(QStringLiteral("silent-from")))
        sim->SetSilentFrom(IntegerOption(parser, QStringLiteral("silent-from")));
    sim->SetLateReplies(parser.isSet(QStringLiteral("late")));
    if (parser.isSet(QStringLiteral("noise")))
        sim->SetNoise(QByteArray::fromHex(parser.value(QStringLiteral("noise")).toLatin1()));
    if (parser.isSet(QStringLiteral("short")))
        sim->SetShortReplies(IntegerOption(parser, QStringLiteral("short")));
    sim->SetNonNumeric(parser.isSet(QStringLiteral("non-numeric")));
    sim->SetTrailingSpace(parser.isSet(QStringLiteral("trailing-space")));
    if (parser.isSet(QStringLiteral("missing"))) {
        QSet<int> missing;
        for (const QString& item : parser.value(QStringLiteral("missing")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            missing.insert(item.trimmed().toInt(&ok));
            if (!ok)
                Fail(QStringLiteral("--missing takes hour indexes such as 7008,7010"));
        }
        sim->SetMissingRecords(missing);
    }
    sim->SetNoArchive(parser.isSet(QStringLiteral("no-archive")));
    for (const QString& name : {QStringLiteral("drop"), QStringLiteral("garble")}) {
        if (!parser.isSet(name))
            continue;
        const double p = NumberOption(parser, name);
        if (p < 0 || p > 1)
            Fail(QStringLiteral("--%1 takes a probability from 0 to 1").arg(name));
        if (name == QLatin1String("drop"))
            sim->SetDrop(p);
        else
            sim->SetGarble(p);
    }
    bool faultSeedOk = false;
    const quint64 faultSeed = parser.value(QStringLiteral("fault-seed")).toULongLong(&faultSeedOk);
    if (!faultSeedOk)
        Fail(QStringLiteral("--fault-seed takes a whole number"));
    sim->SetFaultSeed(faultSeed);
    if (parser.isSet(QStringLiteral("log")) && !sim->SetLogFile(parser.value(QStringLiteral("log"))))
        Fail(QStringLiteral("cannot write %1").arg(parser.value(QStringLiteral("log"))));
    if (parser.isSet(QStringLiteral("link"))) {
        QString error;
        if (!sim->MakeLink(parser.value(QStringLiteral("link")), &error))
            Fail(error);
    }

    // Ctrl+C and kill end the event loop, so the link is removed on the way
    // out; SIGUSR1 drops the modem's call.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        Fail(QStringLiteral("no socket pair for signals"));
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &application, [&sim] {
        char byte = 0;
        if (::read(signalPipe[0], &byte, 1) == 1 && byte == 1)
            sim->DropCall();
        else
            QCoreApplication::quit();
    });
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGHUP, OnSignal);
    std::signal(SIGUSR1, OnSignal);

    std::printf("%s\n", qPrintable(sim->PortPath()));
    std::fflush(stdout);
    const int result = QCoreApplication::exec();
    sim.reset();
    return result;
}
