#pragma once

#include "collect/call_window.h"
#include "link/line_address.h"
#include "link/link_choice.h"
#include "qlm_error.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The meters a collector keeps, as the user writes them in a TOML file of
// their own: one [[meter]] table a meter.
//
//   [[meter]]
//   name = "pump-3"
//   serial = "12345"          # optional: without it, filed under what it answers
//   port = "/dev/ttyUSB0"     # a serial port, tcp://HOST:PORT or modem-id:ID
//   link = "direct"           # direct, gprs, or a telephone number with its note
//   address = 1               # 1 to 31
//   directions = ["forward"]  # or ["forward", "reverse"]
//   group = "north"
//   window = "01:00-05:00"    # when it may be called; past midnight too
struct FleetMeter {
    QString name;
    QString serial;   // empty: the meter is identified first and filed under what it answers
    LineAddress port;
    LinkChoice link = DirectLink();
    int address = 1;
    bool forward = true;
    bool reverse = false;
    QString group;
    std::optional<CallWindow> window; // none: at any time
    int line = 0;                     // the line of its [[meter]] in the file
};

struct Fleet {
    QList<FleetMeter> meters;
};

// One thing wrong with a fleet file: where, which entry, what.
struct FleetProblem {
    int line = 0;      // 1-based; 0 when the file has no line to point at
    int column = 0;    // 1-based; 0 when not known
    QString entry;     // "meter \"pump-3\"", "meter 2" for one without a name; empty for the file itself
    QString what;
};

// A fleet file that cannot be used: every problem found, each on a line of
// the message as "FILE:LINE: ENTRY: WHAT".
class FleetError : public QlmError {
public:
    FleetError(const QString& source, const QList<FleetProblem>& problems);
    const QList<FleetProblem>& problems() const noexcept { return problems_; }

private:
    QList<FleetProblem> problems_;
};

// The fleet a file's text describes. Raises FleetError for a TOML syntax
// error (its line and column), an unknown key, a missing or ill-typed value,
// a value out of range, and two entries with one name or one serial number.
// `source` names the file in the messages.
Fleet ParseFleet(const QByteArray& text, const QString& source);

// ParseFleet of a file; raises FileError when it cannot be read.
Fleet ReadFleetFile(const QString& path);
