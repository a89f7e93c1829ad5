#pragma once

#include "link/line_address.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <optional>
#include <utility>

// The endpoint a line connects to, as turns are taken on it: "host:port"
// with the host as written but without regard to case (host names and IPv6
// addresses are case-blind), not resolved: two lines that name the same
// converter the same way share it, and no name is looked up before a line
// is read. None for a line that is no connection (a serial port).
std::optional<QString> EndpointOf(const LineAddress& line);

// Turns on endpoints that take few clients at once (most converters take
// one and close any other): a line takes a turn before it connects and gives
// it back once its connection is closed; a line beyond the endpoint's count
// waits until one is given back. Shared by the threads that read the lines.
class EndpointTurns {
public:
    explicit EndpointTurns(int perEndpoint = 1) : perEndpoint_(perEndpoint) {}

    void SetPerEndpoint(int count);
    int PerEndpoint() const { return perEndpoint_; }

    // Waits for a turn on `endpoint`; false, with no turn, once Cancel came.
    bool Take(const QString& endpoint);
    void Give(const QString& endpoint);
    // Every wait ends, now and later, without a turn (the run is interrupted).
    void Cancel();

private:
    QMutex mutex_;
    QWaitCondition given_;
    QHash<QString, int> taken_;
    int perEndpoint_;
    bool cancelled_ = false;
};

// A turn held for as long as its holder connects to the endpoint; nothing for
// a line that is no connection.
class EndpointTurn {
public:
    explicit EndpointTurn(EndpointTurns& turns) : turns_(turns) {}
    ~EndpointTurn() { Give(); }
    EndpointTurn(const EndpointTurn&) = delete;
    EndpointTurn& operator=(const EndpointTurn&) = delete;

    // Holds a turn on `line`'s endpoint, waiting for one when it holds none
    // (or one on another endpoint, given back first); false when the wait
    // was cancelled.
    bool Take(const LineAddress& line);
    void Give();

private:
    EndpointTurns& turns_;
    std::optional<QString> held_;
};
