#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>

// How the program listens for modems that call in, as --listen and the
// options beside it give it.
struct ListenOptions {
    // Where: an address of this machine, or every interface (empty), and the
    // port (0: a free one, for tests).
    QString address;
    quint16 port = 0;
    // The identifier is what this captures of the registration (its first
    // group, or its whole match); invalid: the registration's text.
    QRegularExpression idPattern;
    // The modem's heartbeat packet, beside its registration sent again.
    QByteArray heartbeat;
    int registerTimeoutMs = 30 * 1000;
    int maxPeers = 200;
    // How long a modem-id line waits for its modem to call.
    int waitForMs = 10 * 60 * 1000;
    // The identifiers the run waits for; a modem registering any other is
    // turned away. Empty: every identifier is kept.
    QStringList expectedIds;
};

// "[ADDRESS:]PORT": an IPv4 address, an IPv6 address in brackets, or a
// host's address; the port 0 to 65535. Nothing when it is not one.
std::optional<ListenOptions> ParseListenAt(const QString& text);

// A duration as "30s", "10m", "2h", "1m30s" or a number of seconds; at
// least 1 s, at most `maxSeconds`. Nothing when it is not one.
std::optional<int> ParseDurationMs(const QString& text, int maxSeconds);

// The text of a duration as ParseDurationMs reads it: "10 min", "30 s".
QString DurationText(int ms);

// Hex digits, blanks between bytes allowed ("fe 01 fe"); nothing when odd
// or not hex, or empty.
std::optional<QByteArray> ParseHexBytes(const QString& text);
