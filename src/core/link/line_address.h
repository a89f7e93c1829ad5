#pragma once

#include <QString>

// The line the meters are on, as the port box and --port name it. Every line
// is a serial port today (a device path, or a name the system maps to one);
// another kind of line (a socket, a modem that calls in) is a kind of its
// own here, and the engine opens each kind through its own implementation.
struct LineAddress {
    enum class Kind { SerialPort };

    Kind kind = Kind::SerialPort;
    QString path; // the serial port's device path or name

    // As the user gives it and the program shows it.
    QString Text() const { return path; }
    bool IsEmpty() const { return path.isEmpty(); }
    bool operator==(const LineAddress&) const = default;
};

// The line a text names; the text is kept as it was given.
LineAddress ParseLineAddress(const QString& text);
