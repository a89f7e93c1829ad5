/*
 * Turns the parsed command line into the settings of a TCP modem and its network, raising
 * UsageError for values it cannot take. CheckTcpOptions judges which options were given together,
 * while the settings functions judge the values, so the check has to be run as well: ModemSettings
 * alone would take --id and ignore an --id-hex beside it. The parser also needs tcp-listen and
 * fault-seed, which are read here but not declared by TcpOptions.
 */
#include "tcp_options.h"

#include "cli/usage_error.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <cmath>

namespace {

const QString kConnect = QStringLiteral("tcp-connect");
const QString kListen = QStringLiteral("tcp-listen");

// toInt refuses an empty value, a fraction such as 2.5 and a number too big for int, so these
// raise as a negative one does. Zero passes.
int Milliseconds(const QCommandLineParser& parser, const QString& name)
{
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < 0)
        throw UsageError(QStringLiteral("--%1 takes milliseconds, a whole number of at least 0").arg(name));
    return value;
}

// Hex digits in pairs, blanks between them allowed: "0a0b", "0a 0b".
QByteArray HexOption(const QCommandLineParser& parser, const QString& name)
{
    QString digits = parser.value(name);
    digits.remove(QLatin1Char(' '));
    // Checked before decoding because fromHex skips characters that are not hex digits instead of
    // failing. With the blanks gone, 0a 0b is matched as 0a0b and gives two bytes; an odd digit,
    // as in 0a0, or an empty value raises.
    static const QRegularExpression hex(QStringLiteral("^([0-9A-Fa-f]{2})+$"));
    if (!hex.match(digits).hasMatch())
        throw UsageError(QStringLiteral("--%1 takes bytes in hex, such as 0a1b2c").arg(name));
    return QByteArray::fromHex(digits.toLatin1());
}

} // namespace

QList<QCommandLineOption> TcpOptions()
{
    return {
        {kConnect, QStringLiteral("Be a GPRS/LTE modem in front of the line that calls a server: connect to\n"
                                  "<host:port> ([::1]:port for IPv6), send the registration (--id), then carry\n"
                                  "the meter's bytes unchanged both ways. A refused or closed connection is\n"
                                  "called again after --call-again-ms. Prints \"registered ID at tcp://HOST:PORT\"\n"
                                  "each time it is connected and registered. With --lines, line i (from 1)\n"
                                  "registers as the identifier followed by i. SIGUSR1 resets every\n"
                                  "connection."),
         QStringLiteral("host:port")},
        {QStringLiteral("id"), QStringLiteral("With --tcp-connect: the registration, sent as this text and CR LF."),
         QStringLiteral("text")},
        {QStringLiteral("id-hex"), QStringLiteral("With --tcp-connect: the registration as these bytes (hex), with no line end."),
         QStringLiteral("hex")},
        {QStringLiteral("heartbeat"), QStringLiteral("With --tcp-connect: send a heartbeat packet every <seconds> (fractions\n"
                                                     "allowed; default none)."),
         QStringLiteral("seconds")},
        {QStringLiteral("heartbeat-hex"), QStringLiteral("With --tcp-connect: the heartbeat packet, these bytes (hex); default the\n"
                                                         "registration again."),
         QStringLiteral("hex")},
        {QStringLiteral("heartbeat-in-reply"), QStringLiteral("Fault, with --tcp-connect: every answer is sent in two parts, its\n"
                                                              "first byte and the rest, with the heartbeat packet between them.")},
        {QStringLiteral("call-again-ms"), QStringLiteral("With --tcp-connect: the pause before calling again (default 1000)."),
         QStringLiteral("ms"), QStringLiteral("1000")},
        {QStringLiteral("latency-ms"), QStringLiteral("With --tcp-listen or --tcp-connect: every byte takes this long to cross the\n"
                                                      "network, each way (default 0)."),
         QStringLiteral("ms"), QStringLiteral("0")},
        {QStringLiteral("jitter-ms"), QStringLiteral("With --latency-ms: up to this much more at random for each piece sent,\n"
                                                     "drawn from --fault-seed; the bytes keep their order."),
         QStringLiteral("ms"), QStringLiteral("0")},
    };
}

void CheckTcpOptions(const QCommandLineParser& parser)
{
    const bool connect = parser.isSet(kConnect);
    const bool listen = parser.isSet(kListen);
    if (connect && listen)
        throw UsageError(QStringLiteral("--tcp-connect and --tcp-listen exclude each other"));
    for (const char* name : {"id", "id-hex", "heartbeat", "heartbeat-hex", "heartbeat-in-reply", "call-again-ms"}) {
        // isSet is false for an option that merely has a default, so the 1000 of call-again-ms
        // does not raise here when it was not given.
        if (!connect && parser.isSet(QString::fromLatin1(name)))
            throw UsageError(QStringLiteral("--%1 needs --tcp-connect").arg(QString::fromLatin1(name)));
    }
    for (const char* name : {"latency-ms", "jitter-ms"}) {
        if (!connect && !listen && parser.isSet(QString::fromLatin1(name)))
            throw UsageError(QStringLiteral("--%1 needs --tcp-listen or --tcp-connect").arg(QString::fromLatin1(name)));
    }
    // Equal answers mean that both were given or neither was.
    if (connect && parser.isSet(QStringLiteral("id")) == parser.isSet(QStringLiteral("id-hex")))
        throw UsageError(QStringLiteral("--tcp-connect needs a registration: --id or --id-hex, one of them"));
}

DelayLine::Settings NetworkSettings(const QCommandLineParser& parser, int index)
{
    DelayLine::Settings settings;
    settings.latencyMs = Milliseconds(parser, QStringLiteral("latency-ms"));
    settings.jitterMs = Milliseconds(parser, QStringLiteral("jitter-ms"));
    bool ok = false;
    settings.seed = parser.value(QStringLiteral("fault-seed")).toULongLong(&ok) + std::uint64_t(index);
    if (!ok)
        throw UsageError(QStringLiteral("--fault-seed takes a whole number"));
    return settings;
}

TcpModem::Settings ModemSettings(const QCommandLineParser& parser, int index, int lines)
{
    TcpModem::Settings settings;
    const QString endpoint = parser.value(kConnect).trimmed();
    // A bracketed host lands in the first group, a plain one in the second. The plain form takes
    // no colon, so ::1:5000 without brackets does not match. At most five digits keep toInt from
    // overflowing; 70000 is left to the range check.
    static const QRegularExpression form(QStringLiteral("^(?:\\[([^\\]]+)\\]|([^:\\[\\]]+)):(\\d{1,5})$"));
    const QRegularExpressionMatch match = form.match(endpoint);
    // A failed match gives 0, so the one range check covers a wrong form and a wrong port.
    const int port = match.hasMatch() ? match.captured(3).toInt() : 0;
    if (port < 1 || port > 65535)
        throw UsageError(QStringLiteral("--tcp-connect takes host:port, such as 127.0.0.1:5000 or [::1]:5000, not \"%1\"")
                             .arg(endpoint));
    settings.host = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    settings.port = quint16(port);

    if (parser.isSet(QStringLiteral("id"))) {
        settings.registration = parser.value(QStringLiteral("id")).toUtf8();
        if (settings.registration.isEmpty())
            throw UsageError(QStringLiteral("--id takes a text"));
    } else {
        settings.registration = HexOption(parser, QStringLiteral("id-hex"));
    }
    // The order of these steps matters: the number goes before the line end, and the default
    // heartbeat copies the finished registration. With three lines, --id AB gives index 1 the text
    // AB2 and CR LF; --id-hex 0a1b gives it 0a 1b 32, the number being added as ASCII digits.
    if (lines > 1)
        settings.registration += QByteArray::number(index + 1);
    if (parser.isSet(QStringLiteral("id")))
        settings.registration += "\r\n";
    settings.heartbeat = parser.isSet(QStringLiteral("heartbeat-hex")) ? HexOption(parser, QStringLiteral("heartbeat-hex"))
                                                                        : settings.registration;
    if (parser.isSet(QStringLiteral("heartbeat"))) {
        bool ok = false;
        const double seconds = parser.value(QStringLiteral("heartbeat")).toDouble(&ok);
        // Written as !(seconds > 0) so that nan fails too. The upper limit gives 86400000 ms,
        // which fits an int.
        if (!ok || !(seconds > 0) || seconds > 86400)
            throw UsageError(QStringLiteral("--heartbeat takes seconds, more than 0"));
        // A short time must not round to 0, which means no heartbeat: 0.0001 s becomes 1 ms, 1.5 s
        // becomes 1500.
        settings.heartbeatMs = std::max(1, int(std::lround(seconds * 1000)));
    }
    settings.heartbeatInReply = parser.isSet(QStringLiteral("heartbeat-in-reply"));
    settings.callAgainMs = Milliseconds(parser, QStringLiteral("call-again-ms"));
    settings.network = NetworkSettings(parser, index);
    return settings;
}

QString RegistrationShown(const QCommandLineParser& parser, const QByteArray& registration)
{
    // Takes off the CR LF that ModemSettings adds for --id, so pass the finished registration from
    // there; chopped needs at least those two bytes.
    if (parser.isSet(QStringLiteral("id")))
        return QString::fromUtf8(registration.chopped(2));
    return QStringLiteral("0x") + QString::fromLatin1(registration.toHex());
}
