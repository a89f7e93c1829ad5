#pragma once

class QTimer;

// Keeps the tick clock running while at least one wait runs: the first wait
// to begin starts it, the last one to end stops it, so an idle window never
// wakes for a tick. Every way of waiting holds one for its whole length.
class TickClockUser {
public:
    TickClockUser(QTimer& clock, int& users);
    ~TickClockUser();
    TickClockUser(const TickClockUser&) = delete;
    TickClockUser& operator=(const TickClockUser&) = delete;

private:
    QTimer& clock_;
    int& users_;
};
