#pragma once

#include <QString>

// The line the meters are on, as the port box and --port name it: a serial
// port (a device path, or a name the system maps to one), or a TCP
// connection to a converter or a modem that serves its serial line
// ("tcp://HOST:PORT", an IPv6 address in brackets), or the connection of a
// modem that called the program's listener and registered as ID
// ("modem-id:ID"). The engine opens each kind through its own implementation.
struct LineAddress {
    enum class Kind { SerialPort, Tcp, ModemId };

    Kind kind = Kind::SerialPort;
    QString path; // the text as given: the serial port's device path or name, or the tcp:// line
    QString host; // Tcp: the host name or address, without brackets
    quint16 port = 0; // Tcp: 1 to 65535
    QString modemId;  // ModemId: the registration the modem is known by

    // As the user gives it and the program shows it.
    QString Text() const { return path; }
    bool IsEmpty() const { return path.isEmpty(); }
    bool operator==(const LineAddress&) const = default;
};

// The line a text names; the text is kept as it was given. A text that
// starts with "tcp://" but names no host and port is kept as a serial port's
// name, which then cannot be opened and says so; so is "modem-id:" with no
// identifier.
LineAddress ParseLineAddress(const QString& text);
