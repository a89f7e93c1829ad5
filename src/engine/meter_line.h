#pragma once

#include "protocol/exchange_tries.h"
#include "protocol/reply_field.h"

#include <QByteArray>

#include <functional>
#include <optional>

class QTimer;
class TBComPort;

// What one exchange gave: every byte read after its tries, whether the
// meter's answer was among them, and how many times the request was written.
struct LineReply {
    QByteArray bytes;
    bool answered = false;
    int tries = 0;
};

// The line to the meters as the flows use it: the tick clock and its waits,
// and the exchange of one request for its reply, with its tries, the line
// emptied of replies still owed and the quiet time after an answer.
//
// Every wait pumps the events of the calling thread, so whatever that
// thread serves (a window's clicks, another line's bytes) runs inside it;
// a wait nested in another restarts the tick count, which lengthens the
// outer one. The clock is the owner's: it ticks the line through Tick(),
// and the line starts it while a wait runs and stops it after the last.
class MeterLine {
public:
    MeterLine(TBComPort& port, QTimer& clock);
    MeterLine(const MeterLine&) = delete;
    MeterLine& operator=(const MeterLine&) = delete;

    TBComPort& Port() { return port_; }

    // One tick of the clock.
    void Tick();
    // Ticks since the last wait began.
    int TickCount() const { return tickCount_; }
    // Ticks since the line was made, never reset.
    qint64 Ticks() const { return ticks_; }
    // Waits under way, nested ones included.
    bool Waiting() const { return waitDepth_ > 0; }

    // Pumps this thread's events until `limit` ticks have passed, or at once
    // when `done`, asked before every pass, gives true. A limit of 0 or less
    // returns at once without a pass.
    void WaitForTicks(int limit, const std::function<bool()>& done = {});

    // The owner is going: every wait ends at once and no request is written
    // again, except that while `waitsStill` the waits run as ever (a last
    // hang-up's pause).
    void SetClosing(bool closing, bool waitsStill = false);

    // Writes `request`, waits up to `waitTicks` ticks for the answer of
    // `meter` with what `need` asks for, and writes it again while it stays
    // out, as ExchangeTries allows. Before the first try the line is emptied
    // of what earlier tries may still owe, then `beforeFirstTry` runs (a
    // caller that keeps the last answer forgets it there). `meter` empty:
    // the address is no number and nothing can answer. Raises QlmError when
    // the line never falls quiet, and the port's errors as they come.
    LineReply Exchange(const QByteArray& request, std::optional<int> meter, FieldNeed need, int waitTicks,
                       const std::function<void()>& beforeFirstTry = {});

    // Everything that has arrived and not been read, as much as the line's
    // input holds, read now: a reply that noise pushed back is read whole.
    QByteArray ReadArrived();

    // Requests written again since the line was made, beyond each one's first try.
    int TriesAgain() const { return tries_.TriesAgain(); }

private:
    void EmptyOwedLine(int session, int waitTicks);

    TBComPort& port_;
    QTimer& clock_;
    ExchangeTries tries_;
    int tickCount_ = 0;
    qint64 ticks_ = 0;
    qint64 lastReadTick_ = 0; // when the last exchange read its reply
    int waitDepth_ = 0;       // the clock runs while this is above 0
    bool closing_ = false;
    bool waitsStill_ = false;
};
