#include "meter_line.h"

#include "byte_line.h"
#include "protocol/modem_call.h"
#include "protocol/reply_progress.h"
#include "qlm_error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTime>
#include <QTimer>

#include <limits>

namespace {

// After a reply the line stays quiet this long before the next request, so
// the meter's RS-485 driver can turn around: 12 ms, more than 3.5
// characters at 9600 baud.
constexpr int QuietTicks = 2;

// As much as the line's input holds.
constexpr int LineBufferBytes = 2048;

// The program's clock ticks every 6 ms.
constexpr int NominalTickMs = 6;

// Keeps the clock running while at least one wait runs: the first wait to
// begin starts it, the last one to end stops it, so an idle thread never
// wakes for a tick.
class ClockUser {
public:
    ClockUser(QTimer& clock, int& users) : clock_(clock), users_(users)
    {
        if (users_++ == 0)
            clock_.start();
    }
    ~ClockUser()
    {
        if (--users_ == 0)
            clock_.stop();
    }
    ClockUser(const ClockUser&) = delete;
    ClockUser& operator=(const ClockUser&) = delete;

private:
    QTimer& clock_;
    int& users_;
};

} // namespace

MeterLine::MeterLine(ByteLine& port, QTimer& clock) : port_(port), clock_(clock)
{
    elapsed_.start();
}

void MeterLine::Tick()
{
    ++tickCount_;
    ++ticks_;
}

void MeterLine::SetClosing(bool closing, bool waitsStill)
{
    closing_ = closing;
    waitsStill_ = waitsStill;
}

void MeterLine::WatchCall(bool carrierUp)
{
    callSession_ = port_.Session();
    callCarrier_ = carrierUp;
    callLost_ = false;
    // The call is another path to the meter: its delay is learned anew.
    delaySession_ = -1;
    tries_.Forget();
}

bool MeterLine::Watching() const
{
    return callSession_ >= 0 && callSession_ == port_.Session() && port_.Connected();
}

bool MeterLine::CallEndedIn(const QByteArray& arrived)
{
    if (!Watching())
        return false;
    if (!callLost_ && (CarrierLostAt(arrived) >= 0 || (callCarrier_ && port_.CarrierDetect() == false)))
        callLost_ = true;
    return callLost_;
}

bool MeterLine::CheckCall()
{
    return CallEndedIn(port_.Peek());
}

void MeterLine::RaiseCallLost() const
{
    throw CallLostError(CallLostText);
}

void MeterLine::WaitForTicks(int limit, const std::function<bool()>& done)
{
    if (limit <= 0)
        return;
    tickCount_ = 0;
    const ClockUser clock(clock_, waitDepth_);
    // Sleeps until the next event: an idle wait wakes only for the tick.
    while (tickCount_ < limit && (!closing_ || waitsStill_) && !cut_ && !(done && done()))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

LineReply MeterLine::Exchange(const QByteArray& request, std::optional<int> meter, FieldNeed need, int waitTicks,
                              const std::function<void()>& beforeFirstTry)
{
    const int session = port_.Session();
    const int tickMs = std::max(clock_.interval(), 1);
    const auto ticksOf = [tickMs](qint64 ms) { return int((ms + tickMs - 1) / tickMs); };
    // What the line learned belongs to its session: a line opened anew, or
    // another line on the port, is learned anew.
    if (session != delaySession_) {
        delay_ = LineDelay();
        delaySession_ = session;
        last_ = {};
        firstMeter_ = -1;
    }
    // The limit counts the program's ticks, as every wait of the line does:
    // 2 s is 334 ticks of 6 ms.
    const int limitTicks = (limitMs_ + NominalTickMs - 1) / NominalTickMs;
    delay_.SetBounds(waitTicks * tickMs, std::max(limitTicks, waitTicks) * tickMs);
    // Replies of the last request's tries that may still be on their way
    // must not land in this request's wait and be taken for its answer.
    earlierDoubtful_ = false;
    // Nothing is written into a call that has ended.
    if (CallEndedIn(port_.Peek()))
        RaiseCallLost();
    EmptyOwedLine(session, waitTicks);
    if (CallEndedIn({}))
        RaiseCallLost();
    if (beforeFirstTry)
        beforeFirstTry();
    // Everything that arrived since the first try is judged: a late answer
    // to an earlier try of this request is its answer.
    const auto progress = [&] { return meter ? ReplyProgressOf(port_.Peek(), *meter, need) : ReplyProgress{}; };
    // A line that vanished answers nothing more; the caller's read tells why.
    const auto lineGone = [&] { return !port_.Connected(); };
    // Nor into one that ends under the wait: the modem's words end it at once.
    const auto callGone = [&] { return CallEndedIn(port_.Peek()); };
    const int tries = tries_.TriesFor(session, meter.value_or(-1));
    LineReply reply;
    qint64 lastWrite = 0;
    qint64 firstWriteMs = 0;
    qint64 writeMs = 0;
    bool firstTryWaitedLimit = false;
    do {
        const int waitMs = delay_.WaitMs(reply.tries + 1);
        port_.Write(request.constData(), int(request.size()));
        ++reply.tries;
        lastWrite = ticks_;
        writeMs = NowMs();
        if (reply.tries == 1) {
            firstWriteMs = writeMs;
            firstTryWaitedLimit = waitMs >= delay_.LimitMs();
            if (firstMeter_ < 0 && meter) {
                firstMeter_ = *meter;
                firstWriteMs_ = writeMs;
            }
        }
        WaitForTicks(ticksOf(waitMs), [&] { return lineGone() || callGone() || progress().complete; });
        reply.answered = progress().complete;
        if (reply.tries == 1)
            delay_.FirstAsked();
    } while (!reply.answered && reply.tries < tries && !lineGone() && !callGone() && !closing_ && !cut_);
    const qint64 answerMs = NowMs();
    // The CR LF after the field comes within the quiet time.
    if (reply.answered)
        WaitForTicks(QuietTicks + 1, [&] { return lineGone() || callGone() || progress().ended; });
    // From writing the request to the whole reply; an answer to a request
    // written more than once may be any try's, and tells nothing (Karn).
    if (reply.answered && reply.tries == 1 && !lineGone()) {
        delay_.Sample(int((progress().ended ? NowMs() : answerMs) - writeMs));
        qCDebug(lcLink).noquote() << LineDelayText(delay_) << "+-" << delay_.SpreadMs() << "ms, wait"
                                  << delay_.WaitMs() << "ms";
    }

    reply.bytes = ReadArrived();
    lastHeard_ = LineHeardOf(reply.bytes);
    // The modem's NO CARRIER ends the call where it stands: an answer
    // whole before it stands, anything after it came from no meter.
    if (const qsizetype lost = Watching() ? CarrierLostAt(reply.bytes) : -1; lost >= 0) {
        callLost_ = true;
        reply.bytes.truncate(lost);
        reply.answered = meter && FindReplyField(reply.bytes, *meter, need);
        if (!reply.answered)
            RaiseCallLost();
    } else if (CallEndedIn({}) && !(meter && FindReplyField(reply.bytes, *meter, need))) {
        RaiseCallLost(); // the carrier went with no answer
    }
    // A reply that came in just as the last wait ended is still an answer.
    reply.answered = reply.answered || (meter && FindReplyField(reply.bytes, *meter, need));
    lastReadTick_ = ticks_;
    if (reply.tries > 1 || !reply.answered)
        qCDebug(lcLink).noquote() << QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")) << "tries"
                                  << QString::number(reply.tries).rightJustified(3)
                                  << (reply.answered ? "answered" : "unanswered");
    // A field that was no answer still tells the meter is there.
    const bool heard = reply.answered || (meter && FindReplyField(reply.bytes, *meter));
    if (!lineGone()) {
        const int owed = OwedTicks(reply.tries, reply.answered, ticksOf(delay_.UpperBoundMs()),
                                   ticksOf(answerMs - firstWriteMs), waitTicks);
        tries_.Ended(session, meter.value_or(-1), reply.tries, reply.answered, heard, lastWrite, owed);
    }
    last_ = {reply.answered, meter.value_or(-1), need, reply.tries, firstWriteMs, answerMs, firstTryWaitedLimit};
    if (!reply.answered)
        return reply;
    // Two whole tick periods from here: a clock that runs all the time may
    // tick at once, one started by this wait ticks twice.
    QElapsedTimer quiet;
    quiet.start();
    const qint64 quietNs = qint64(QuietTicks) * clock_.interval() * 1'000'000;
    WaitForTicks(QuietTicks + 1, [&] { return quiet.nsecsElapsed() >= quietNs; });
    return reply;
}

void MeterLine::EmptyOwed(int waitTicks)
{
    if (port_.Session() != delaySession_)
        return;
    // The session's first request went unanswered though it waited as long
    // as any may: its answer may still be on its way, and would say the
    // line is too slow rather than silent. It is listened for as long again.
    if (!delay_.Learned() && firstMeter_ >= 0 && !last_.answered && last_.firstTryWaitedLimit) {
        const int tickMs = std::max(clock_.interval(), 1);
        const int meter = firstMeter_;
        WaitForTicks(int((delay_.LimitMs() + tickMs - 1) / tickMs),
                     [&] { return !port_.Connected() || FindReplyField(port_.Peek(), meter).has_value(); });
    }
    EmptyOwedLine(port_.Session(), waitTicks);
}

QByteArray MeterLine::ReadArrived()
{
    QByteArray bytes(LineBufferBytes, '\0');
    bytes.truncate(port_.Read(bytes.data(), int(bytes.size())));
    return bytes;
}

void MeterLine::EmptyOwedLine(int session, int waitTicks)
{
    const qint64 until = tries_.EmptyUntil(session);
    tries_.Emptied();
    QByteArray discarded;
    bool afterOwed = false; // bytes came after all that was owed could have
    if (until != 0 && port_.Connected()) {
        const qint64 start = ticks_;
        qint64 lastByte = lastReadTick_;
        Emptying state = Emptying::Going;
        WaitForTicks(std::numeric_limits<int>::max(), [&] {
            const QByteArray stale = port_.TakeStale();
            if (!stale.isEmpty()) {
                lastByte = ticks_;
                discarded += stale;
                afterOwed = afterOwed || ticks_ > until;
            }
            state = EmptyingAt(ticks_, start, lastByte, until, waitTicks);
            return state != Emptying::Going || !port_.Connected();
        });
        if (state == Emptying::Noise)
            throw LineNoiseError(LineNoiseMessage());
    }
    // Whatever came after an answer that owed nothing, or after the time
    // owed, came before this request was written.
    const QByteArray late = port_.TakeStale();
    discarded += late;
    CallEndedIn(discarded);
    if (last_.answered && (afterOwed || (until == 0 && !late.isEmpty())))
        earlierDoubtful_ = true;
    // A field of the meter comes after its request went unanswered though
    // the line's first request waited as long as any may, and nothing has
    // been learned since: the line answers later than can be waited for.
    if (!delay_.Learned() && firstMeter_ >= 0 && FindReplyField(discarded, firstMeter_)) {
        const int seen = int(NowMs() - firstWriteMs_);
        firstMeter_ = -1;
        throw QlmError(LineTooSlowMessage(seen, delay_.LimitMs()));
    }
    // A second answer to a request that was written more than once: the
    // answer taken was an earlier try's. When that try waited as long as any
    // may, the line answers later than can be waited for.
    if (last_.answered && last_.tries > 1 && last_.meter >= 0 && last_.firstTryWaitedLimit
        && FindReplyField(discarded, last_.meter, last_.need)) {
        const int seen = int(last_.answerMs - last_.firstWriteMs);
        last_ = {};
        throw QlmError(LineTooSlowMessage(seen, delay_.LimitMs()));
    }
}
