/*
 * Turns the simulator's command line into configured MeterSim objects, one for each simulated
 * line. SimOptions declares the options; once a parser has processed them, LineCount says how many
 * lines are wanted and MakeLine builds the line of one index, counted from 0. MakeLine creates the
 * simulator and passes it through the helpers for modem, pace, meters and faults, which read the
 * same parser and keep no state of their own. Values and combinations that are refused leave as
 * UsageError, so a caller has to catch that around LineCount and MakeLine.
 */
#include "sim_options.h"

#include "cli/address_list.h"
#include "cli/usage_error.h"
#include "meter_sim.h"

#include <QCommandLineParser>
#include <QSet>

namespace {

// value() gives the declared default when the option was not typed, and an empty string when it
// has no default. An empty string does not convert, so an option without a default must be checked
// with isSet before it is read here, or leaving it out would be reported as an error. Numbers
// outside the range of int are refused too; narrower limits are up to the caller.
int IntegerOption(const QCommandLineParser& parser, const QString& name)
{
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok)
        throw UsageError(QStringLiteral("--%1 takes a whole number, not \"%2\"").arg(name, parser.value(name)));
    return value;
}

double NumberOption(const QCommandLineParser& parser, const QString& name)
{
    bool ok = false;
    const double value = parser.value(name).toDouble(&ok);
    if (!ok)
        throw UsageError(QStringLiteral("--%1 takes a number, not \"%2\"").arg(name, parser.value(name)));
    return value;
}

// Seeds get a reader of their own because they use the whole unsigned 64-bit range, which
// IntegerOption would refuse above 2147483647.
quint64 SeedOption(const QCommandLineParser& parser, const QString& name)
{
    bool ok = false;
    const quint64 seed = parser.value(name).toULongLong(&ok);
    if (!ok)
        throw UsageError(QStringLiteral("--%1 takes a whole number").arg(name));
    return seed;
}

// Without --modem the line stays direct, and --dial-delay, --echo and --dial-answer are not read
// at all. --drop-after is refused in that case, since there is no call to drop.
void SetUpModem(MeterSim& sim, const QCommandLineParser& parser)
{
    if (!parser.isSet(QStringLiteral("modem"))) {
        if (parser.isSet(QStringLiteral("drop-after")))
            throw UsageError(QStringLiteral("--drop-after needs --modem"));
        return;
    }
    sim.SetModem(true);
    const QString delay = parser.value(QStringLiteral("dial-delay"));
    // The word "never" has to be caught before the integer conversion, which would refuse it; it
    // becomes -1, the simulator's value for a dial that does not connect. The option has a
    // default, so reading it without isSet works: with nothing typed the delay is 3000 ms.
    sim.SetDialDelay(delay == QLatin1String("never") ? -1 : IntegerOption(parser, QStringLiteral("dial-delay")));
    sim.SetEcho(parser.isSet(QStringLiteral("echo")));
    // Set only when given, so that the modem otherwise keeps its own answer; the empty value of an
    // absent option would replace it.
    if (parser.isSet(QStringLiteral("dial-answer")))
        sim.SetDialAnswer(parser.value(QStringLiteral("dial-answer")).toLatin1());
    if (parser.isSet(QStringLiteral("drop-after"))) {
        const int dropAfter = IntegerOption(parser, QStringLiteral("drop-after"));
        // 0 means "off" to SetDropAfter, so letting it through would silently give a call that
        // does not drop.
        if (dropAfter < 1)
            throw UsageError(QStringLiteral("--drop-after takes a number of at least 1"));
        sim.SetDropAfter(dropAfter);
    }
}

// --baud and --reply-delay have declared defaults and are applied even when not typed, so a line
// made here is paced, unlike a bare MeterSim, whose own defaults are 0. With 9600 baud and 5 ms, a
// normal answer of 11 bytes (address, 8 characters, CR LF) starts 5 ms after its request and takes
// 110 bits / 9600, about 11.5 ms, to go out.
void SetUpPace(MeterSim& sim, const QCommandLineParser& parser)
{
    const int baud = IntegerOption(parser, QStringLiteral("baud"));
    const int replyDelay = IntegerOption(parser, QStringLiteral("reply-delay"));
    if (baud < 0 || replyDelay < 0)
        throw UsageError(QStringLiteral("--baud and --reply-delay take a number of at least 0"));
    sim.SetBaud(baud);
    sim.SetReplyDelay(replyDelay);
    // A late start takes the place of the reply delay rather than adding to it: --reply-delay 5
    // with --late-by 800 starts answers after 800 ms. 0 is accepted and leaves the fault off.
    if (parser.isSet(QStringLiteral("late-by"))) {
        const int lateBy = IntegerOption(parser, QStringLiteral("late-by"));
        if (lateBy < 0)
            throw UsageError(QStringLiteral("--late-by takes a number of at least 0"));
        sim.SetLateBy(lateBy);
    }
}

// Chooses which meters stand on the line: --numbers comes first, then --bus-seed, then a list of
// several addresses; with none of these the lone meter made by MakeLine stays. The index enters
// the seeds only through --bus-seed, so without it the lines of one run carry meters with equal
// archives and serial numbers.
void SetUpMeters(MeterSim& sim, const QCommandLineParser& parser, const QList<int>& addresses, int index)
{
    if (parser.isSet(QStringLiteral("numbers"))) {
        if (!parser.isSet(QStringLiteral("modem")))
            throw UsageError(QStringLiteral("--numbers needs --modem"));
        // Empty parts are skipped, so "101,,102" gives two numbers and "," gives none. An empty
        // list must be refused, because SetNumbers takes it to mean that every dial reaches the
        // meters on the line.
        const QStringList numbers = parser.value(QStringLiteral("numbers")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (numbers.isEmpty())
            throw UsageError(QStringLiteral("--numbers takes telephone numbers such as 101,102"));
        sim.SetNumbers(addresses, numbers);
    } else if (parser.isSet(QStringLiteral("bus-seed"))) {
        const int base = IntegerOption(parser, QStringLiteral("bus-seed"));
        if (base < 0 || base > 900000)
            throw UsageError(QStringLiteral("--bus-seed takes a number from 0 to 900000"));
        sim.SetBus(addresses, base + 100 * index);
    } else if (addresses.size() > 1) {
        // With offset 0 the seed is the address itself, so the meter at address 5 has the serial
        // number 20005. --seed has no part in these archives, as the bus replaces the meter that
        // was made with it.
        sim.SetBus(addresses);
    }
    // After the bus is made: the switch reaches every meter on it.
    sim.SetConstantFlow(parser.isSet(QStringLiteral("constant-flow")));
    // Values() belongs to the meter answering at the moment, so on a bus this and the next two
    // options change that one meter and the others keep their values. They must follow the making
    // of the bus, which replaces the meter they would otherwise have changed.
    if (parser.isSet(QStringLiteral("serial")))
        sim.Values().serialNumber = NumberOption(parser, QStringLiteral("serial"));
    if (parser.isSet(QStringLiteral("diameter")))
        sim.Values().diameter = NumberOption(parser, QStringLiteral("diameter"));
    if (parser.isSet(QStringLiteral("flow-rate")))
        sim.Values().flowRate = NumberOption(parser, QStringLiteral("flow-rate"));
}

// Plain switches are passed on whether set or not, while options with a value are mostly passed on
// only when typed, so that the simulator's own "off" values stand otherwise. The index serves only
// the seed of the random faults.
void SetUpFaults(MeterSim& sim, const QCommandLineParser& parser, int index)
{
    sim.SetSilent(parser.isSet(QStringLiteral("silent")));
    // The count starts at this call, before the line has seen a request, so 1 silences the meter
    // from its very first request and 3 lets two be answered.
    if (parser.isSet(QStringLiteral("silent-from")))
        sim.SetSilentFrom(IntegerOption(parser, QStringLiteral("silent-from")));
    if (parser.isSet(QStringLiteral("silent-first"))) {
        const int first = IntegerOption(parser, QStringLiteral("silent-first"));
        if (first < 0)
            throw UsageError(QStringLiteral("--silent-first takes a number of at least 0"));
        // Left empty when --silent-first-at is absent, which SetSilentFirst reads as every meter
        // on the line.
        QSet<int> at;
        if (parser.isSet(QStringLiteral("silent-first-at"))) {
            try {
                const QList<int> addresses = ParseAddressList(parser.value(QStringLiteral("silent-first-at")));
                at = QSet<int>(addresses.cbegin(), addresses.cend());
            } catch (const UsageError& error) {
                // ParseAddressList also reads --address, so the option's name is put in front to
                // show which of the two lists was wrong.
                throw UsageError(QStringLiteral("--silent-first-at: ") + error.message());
            }
        }
        sim.SetSilentFirst(first, at);
    } else if (parser.isSet(QStringLiteral("silent-first-at"))) {
        throw UsageError(QStringLiteral("--silent-first-at needs --silent-first"));
    }
    sim.SetLateReplies(parser.isSet(QStringLiteral("late")));
    // fromHex skips characters that are not hex digits, so the bytes may be typed with blanks
    // between them: "ff 00" gives two bytes.
    if (parser.isSet(QStringLiteral("noise")))
        sim.SetNoise(QByteArray::fromHex(parser.value(QStringLiteral("noise")).toLatin1()));
    if (parser.isSet(QStringLiteral("short")))
        sim.SetShortReplies(IntegerOption(parser, QStringLiteral("short")));
    sim.SetNonNumeric(parser.isSet(QStringLiteral("non-numeric")));
    sim.SetTrailingSpace(parser.isSet(QStringLiteral("trailing-space")));
    if (parser.isSet(QStringLiteral("missing"))) {
        QSet<int> missing;
        for (const QString& item : parser.value(QStringLiteral("missing")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            // A failed conversion puts 0 into the set before ok is looked at; that does no harm,
            // as the throw below discards the set before it reaches the simulator.
            missing.insert(item.trimmed().toInt(&ok));
            if (!ok)
                throw UsageError(QStringLiteral("--missing takes hour indexes such as 7008,7010"));
        }
        sim.SetMissingRecords(missing);
    }
    sim.SetNoArchive(parser.isSet(QStringLiteral("no-archive")));
    // Both options take a probability and share one range check, with 0 and 1 themselves allowed.
    // An absent option is skipped because it has no default to convert.
    for (const QString& name : {QStringLiteral("drop"), QStringLiteral("garble")}) {
        if (!parser.isSet(name))
            continue;
        const double p = NumberOption(parser, name);
        if (p < 0 || p > 1)
            throw UsageError(QStringLiteral("--%1 takes a probability from 0 to 1").arg(name));
        if (name == QLatin1String("drop"))
            sim.SetDrop(p);
        else
            sim.SetGarble(p);
    }
    sim.SetFaultSeed(SeedOption(parser, QStringLiteral("fault-seed")) + quint64(index));
}

} // namespace

// The names here must match the strings the functions in this file look up. An entry with a value
// name takes a value, one without is a switch, and a fourth argument is the default that value()
// returns although isSet stays false. Defaults named only in a description, such as 12345 for
// --serial, live in the simulator and must be changed in both places. MakeLine does not apply
// --link, --tcp-listen, --max-clients or --log; those are left to its caller.
QList<QCommandLineOption> SimOptions()
{
    return {
        {QStringLiteral("lines"), QStringLiteral("Serve n lines at once (default 1), each on a pseudo-terminal of its own, "
                                                 "set up by these options and with state of its own; prints one port path a "
                                                 "line, in order. The log tags each line's requests with its index from 0, as "
                                                 "\"[1] \", and line i draws its faults from --fault-seed + i."),
         QStringLiteral("n"), QStringLiteral("1")},
        {QStringLiteral("link"), QStringLiteral("Make a symbolic link to the port at <path>; with --lines, give one for each "
                                                "line, in order."), QStringLiteral("path")},
        {QStringLiteral("tcp-listen"), QStringLiteral("Serve the line over TCP as a converter does, on every interface at <port>\n"
                                                      "(0: a free one); prints tcp://127.0.0.1:<port> in place of the port path.\n"
                                                      "With --lines, line i listens at <port> + i. SIGUSR1 also resets every\n"
                                                      "client's connection."), QStringLiteral("port")},
        {QStringLiteral("max-clients"), QStringLiteral("With --tcp-listen: clients served at once (default 1); a further one is\n"
                                                       "closed as soon as it connects."), QStringLiteral("n"), QStringLiteral("1")},
        {QStringLiteral("address"), QStringLiteral("The meter's address, 1 to 31 (default 1); a list such as 1-5,7 makes a bus of\n"
                                                  "meters, each with its own archive seeded by its address and the serial number\n"
                                                  "20000 + that seed."), QStringLiteral("list"), QStringLiteral("1")},
        {QStringLiteral("bus-seed"), QStringLiteral("Seed the meters of line i (from 0) n + 100 * i + address, serial number\n"
                                                    "20000 + that seed, even a lone one, so no two meters on the lines, or\n"
                                                    "on two simulators given seeds far enough apart, share a serial number."),
         QStringLiteral("n")},
        {QStringLiteral("numbers"), QStringLiteral("With --modem: one such bus behind each of these numbers (comma-separated),\n"
                                                   "seeded 100 * i + address for the i-th number from 0; any other number gets\n"
                                                   "NO CARRIER."), QStringLiteral("list")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the archive model (default 1)."), QStringLiteral("n"), QStringLiteral("1")},
        {QStringLiteral("modem"), QStringLiteral("A GSM modem in front of the meter: dial it with ATDT.")},
        {QStringLiteral("dial-delay"), QStringLiteral("Milliseconds before the modem's CONNECT, or \"never\" (default 3000)."), QStringLiteral("ms"), QStringLiteral("3000")},
        {QStringLiteral("constant-flow"), QStringLiteral("Water flows forward in every hour, nights included.")},
        {QStringLiteral("echo"), QStringLiteral("The modem echoes its commands.")},
        {QStringLiteral("drop-after"), QStringLiteral("With --modem: the call drops (NO CARRIER) after the n-th meter request of\n"
                                                      "each call. SIGUSR1 drops the call (on every line) at any moment."), QStringLiteral("n")},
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
        {QStringLiteral("silent-first"), QStringLiteral("Fault: each meter on the line leaves the first n requests to its address\n"
                                                        "unanswered, each logged to --log as a line starting with \"#\"."), QStringLiteral("n")},
        {QStringLiteral("silent-first-at"), QStringLiteral("With --silent-first: only the meters at these addresses (such as 1 or\n"
                                                           "1-3,7) on every line; the others answer from the first request."),
         QStringLiteral("list")},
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
}

// The valid indexes for MakeLine run from 0 to this count less one. With nothing typed the
// declared default gives 1.
int LineCount(const QCommandLineParser& parser)
{
    const int count = IntegerOption(parser, QStringLiteral("lines"));
    if (count < 1)
        throw UsageError(QStringLiteral("--lines takes a number of at least 1"));
    return count;
}

// Returns a simulator the caller owns, with its port already open. If a later step refuses an
// option, the unique_ptr destroys the half-configured simulator as the error passes. Besides
// UsageError, the constructor's std::runtime_error can come out of here when the system gives no
// pseudo-terminal.
std::unique_ptr<MeterSim> MakeLine(const QCommandLineParser& parser, int index)
{
    QList<int> addresses;
    try {
        addresses = ParseAddressList(parser.value(QStringLiteral("address")));
    } catch (const UsageError& error) {
        throw UsageError(QStringLiteral("--address: ") + error.message());
    }
    // Starts as a lone meter at the first address of the list, with the archive drawn from --seed;
    // SetUpMeters replaces it when the options ask for a bus.
    auto sim = std::make_unique<MeterSim>(addresses.first(), SeedOption(parser, QStringLiteral("seed")));
    SetUpModem(*sim, parser);
    sim->SetLiveReadings(parser.isSet(QStringLiteral("live")));
    SetUpPace(*sim, parser);
    SetUpMeters(*sim, parser, addresses, index);
    SetUpFaults(*sim, parser, index);
    return sim;
}
