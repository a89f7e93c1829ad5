#pragma once

#include "protocol/exchange_tries.h"
#include "protocol/line_delay.h"
#include "protocol/reply_field.h"
#include "qlm_error.h"
#include "protocol/silence_diagnosis.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <functional>
#include <optional>

class QTimer;
class ByteLine;

// The modem's call that carried the line ended under an exchange: the
// modem said NO CARRIER, or its carrier went. The line itself stays open.
class CallLostError : public QlmError {
public:
    using QlmError::QlmError;
};

// The call dialled again after a drop reached a meter other than the read's.
class OtherMeterError : public QlmError {
public:
    using QlmError::QlmError;
};

// What one exchange gave: every byte read after its tries, whether the
// meter's answer was among them, and how many times the request was written.
struct LineReply {
    QByteArray bytes;
    bool answered = false;
    int tries = 0;
};

// The line to the meters as the flows use it: the tick clock and its waits,
// and the exchange of one request for its reply, with its tries, the line
// emptied of replies still owed and the quiet time after an answer. The
// line learns how long it takes to answer (LineDelay) from its answers: the
// reply wait and the emptying come from what it learned, the link's own
// wait their floor; what it learned belongs to the line's session (all
// meters of a bus share it) and starts anew when the line is opened anew.
//
// Every wait pumps the events of the calling thread, so whatever that
// thread serves (a window's clicks, another line's bytes) runs inside it;
// a wait nested in another restarts the tick count, which lengthens the
// outer one. The clock is the owner's: it ticks the line through Tick(),
// and the line starts it while a wait runs and stops it after the last.
class MeterLine {
public:
    MeterLine(ByteLine& port, QTimer& clock);
    MeterLine(const MeterLine&) = delete;
    MeterLine& operator=(const MeterLine&) = delete;

    ByteLine& Port() { return port_; }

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
    // A stop while connecting: the waits under way and every wait after end
    // at once, and no request is written again, until ResumeWaits.
    void CutWaits() { cut_ = true; }
    void ResumeWaits() { cut_ = false; }
    bool WaitsCut() const { return cut_; }

    // Writes `request`, waits for the answer of `meter` with what `need`
    // asks for, as long as the line's learned delay allows (never shorter
    // than `waitTicks`, the link's own wait), and writes it again while it
    // stays out, as ExchangeTries allows. Before the first try the line is
    // emptied of what earlier tries may still owe, then `beforeFirstTry`
    // runs (a caller that keeps the last answer forgets it there). `meter`
    // empty: the address is no number and nothing can answer. Raises
    // QlmError when the line never falls quiet or answers later than its
    // longest wait, and the port's errors as they come.
    LineReply Exchange(const QByteArray& request, std::optional<int> meter, FieldNeed need, int waitTicks,
                       const std::function<void()>& beforeFirstTry = {});

    // The longest reply wait of the link now in use, in milliseconds
    // (LineDelay::DirectLimitMs or ModemLimitMs) of the program's 6 ms
    // clock, counted in its ticks; the floor when that is longer.
    void SetReplyLimit(int limitMs) { limitMs_ = limitMs; }
    // What the line has learned of its delay in this session.
    const LineDelay& Delay() const { return delay_; }
    // Bytes came after the answer of the request before the last one and
    // before the last one was written: that answer may not have been its own.
    bool EarlierAnswerDoubtful() const { return earlierDoubtful_; }

    // The line emptied of what the last exchange's tries may still owe, as
    // the next request would empty it, with no request after: a line that
    // never falls quiet, or answers later than can be waited for, raises
    // here as it would there.
    void EmptyOwed(int waitTicks);

    // Everything that has arrived and not been read, as much as the line's
    // input holds, read now: a reply that noise pushed back is read whole.
    QByteArray ReadArrived();

    // Requests written again since the line was made, beyond each one's first try.
    int TriesAgain() const { return tries_.TriesAgain(); }

    // A modem's call carries the line from now on, on this opening of it:
    // every exchange watches for its end (the modem's NO CARRIER among the
    // bytes, and the carrier's loss when `carrierUp`, the carrier the port
    // reported at CONNECT). What the line learned of its delay and silence
    // starts anew with the call. A line opened anew is watched no more.
    void WatchCall(bool carrierUp);
    // The watched call has ended: no request goes into it, an exchange
    // raises CallLostError.
    bool CallLost() const { return Watching() && callLost_; }
    // Looks at what has arrived (and the carrier) for the watched call's
    // end, between exchanges: true once it has ended.
    bool CheckCall();
    // The call is no longer watched (hung up).
    void EndCallWatch() { callSession_ = -1; }

    // What arrived during the last exchange, from its first try to its end:
    // an unanswered one tells a silent line from one that carries no answer.
    LineHeard LastHeard() const { return lastHeard_; }

private:
    // The last exchange, as the emptying before the next one judges it.
    struct LastExchange {
        bool answered = false;
        int meter = -1;
        FieldNeed need = FieldNeed::Any;
        int tries = 0;
        qint64 firstWriteMs = 0;
        qint64 answerMs = 0;
        bool firstTryWaitedLimit = false; // its first try waited the longest wait there is
    };

    void EmptyOwedLine(int session, int waitTicks);
    bool Watching() const;
    // Looks at `arrived` and the carrier for the call's end; true once it has ended.
    bool CallEndedIn(const QByteArray& arrived);
    [[noreturn]] void RaiseCallLost() const;
    qint64 NowMs() const { return elapsed_.elapsed(); }

    ByteLine& port_;
    QTimer& clock_;
    ExchangeTries tries_;
    int tickCount_ = 0;
    qint64 ticks_ = 0;
    qint64 lastReadTick_ = 0; // when the last exchange read its reply
    int waitDepth_ = 0;       // the clock runs while this is above 0
    bool closing_ = false;
    bool waitsStill_ = false;
    bool cut_ = false;
    QElapsedTimer elapsed_;
    LineDelay delay_;
    int delaySession_ = -1;
    int limitMs_ = LineDelay::DirectLimitMs;
    LastExchange last_;
    // The session's first request: who was asked and when.
    int firstMeter_ = -1;
    qint64 firstWriteMs_ = 0;
    bool earlierDoubtful_ = false;
    // The watched call: the opening it lives on (-1: none), whether its
    // carrier is watched, and whether it has ended.
    int callSession_ = -1;
    bool callCarrier_ = false;
    bool callLost_ = false;

    LineHeard lastHeard_ = LineHeard::Nothing;
};
