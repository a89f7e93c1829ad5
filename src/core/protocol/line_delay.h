#pragma once

#include <QString>

// How long the line takes to answer, learned from its answers as TCP learns
// a connection's round trip (RFC 6298): every answer whose request was
// written once is a sample, from writing the request to the whole reply; a
// request written more than once gives none (Karn's rule: its answer may be
// any try's). The reply wait is the smoothed delay plus four times its
// spread, never shorter than the link's own wait (the floor: 10 or 150
// ticks, or --wait-ms) and never longer than the limit (2 s on a direct
// line, 10 s through a modem, or the floor when that is longer). The first
// request of a line waits up to the limit, so the first sample is taken
// before any answer is used on a slow line; with no sample yet after it (a
// silent meter) the wait is the floor. Each try of a request after its
// first waits twice as long as the one before (the timer backs off), within
// the limit. Milliseconds.
class LineDelay {
public:
    static constexpr int DirectLimitMs = 2000;
    static constexpr int ModemLimitMs = 10000;

    LineDelay() = default;
    LineDelay(int floorMs, int limitMs);
    // The link's own wait and its limit, as the link now in use has them.
    void SetBounds(int floorMs, int limitMs);

    // The first request's first try has been written and waited for.
    void FirstAsked() { firstPending_ = false; }
    void Sample(int delayMs);

    bool Learned() const { return learned_; }
    // The smoothed delay and its spread; 0 before the first sample.
    int SmoothedMs() const { return learned_ ? int(smoothed_ + 0.5) : 0; }
    int SpreadMs() const { return learned_ ? int(spread_ + 0.5) : 0; }
    int FloorMs() const { return floor_; }
    int LimitMs() const { return limit_; }

    // How long to wait for the answer to a request's try `tryNumber` (from 1).
    int WaitMs(int tryNumber = 1) const;
    // The latest an answer to a request may still come after its last try
    // was written: the emptying after an unanswered request covers it. With
    // no sample (a silent meter) two floors, as long as a silent meter's
    // unanswered request was always given.
    int UpperBoundMs() const;

private:
    int floor_ = 60;
    int limit_ = DirectLimitMs;
    bool learned_ = false;
    bool firstPending_ = true;
    double smoothed_ = 0;
    double spread_ = 0;
};

// "задержка линии 820 мс": the learned delay as the trace and a meter's
// summary note say it.
QString LineDelayText(const LineDelay& delay);

// The message a read ends with on a line whose answers come later than the
// longest wait: the delay seen and how to wait longer.
QString LineTooSlowMessage(int seenMs, int limitMs);
