#include "meter_line.h"

#include "bcomport.h"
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

MeterLine::MeterLine(TBComPort& port, QTimer& clock) : port_(port), clock_(clock) {}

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

void MeterLine::WaitForTicks(int limit, const std::function<bool()>& done)
{
    if (limit <= 0)
        return;
    tickCount_ = 0;
    const ClockUser clock(clock_, waitDepth_);
    // Sleeps until the next event: an idle wait wakes only for the tick.
    while (tickCount_ < limit && (!closing_ || waitsStill_) && !(done && done()))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

LineReply MeterLine::Exchange(const QByteArray& request, std::optional<int> meter, FieldNeed need, int waitTicks,
                              const std::function<void()>& beforeFirstTry)
{
    const int session = port_.Session();
    // Replies of the last request's tries that may still be on their way
    // must not land in this request's wait and be taken for its answer.
    EmptyOwedLine(session, waitTicks);
    port_.DiscardStale();
    if (beforeFirstTry)
        beforeFirstTry();
    // Everything that arrived since the first try is judged: a late answer
    // to an earlier try of this request is its answer.
    const auto progress = [&] { return meter ? ReplyProgressOf(port_.Peek(), *meter, need) : ReplyProgress{}; };
    // A line that vanished answers nothing more; the caller's read tells why.
    const auto lineGone = [&] { return !port_.Connected(); };
    const int tries = tries_.TriesFor(session, meter.value_or(-1));
    LineReply reply;
    qint64 lastWrite = 0;
    do {
        port_.Write(request.constData(), int(request.size()));
        ++reply.tries;
        lastWrite = ticks_;
        WaitForTicks(waitTicks, [&] { return lineGone() || progress().complete; });
        reply.answered = progress().complete;
    } while (!reply.answered && reply.tries < tries && !lineGone() && !closing_);
    // The CR LF after the field comes within the quiet time.
    if (reply.answered)
        WaitForTicks(QuietTicks + 1, [&] { return lineGone() || progress().ended; });

    reply.bytes = ReadArrived();
    // A reply that came in just as the last wait ended is still an answer.
    reply.answered = reply.answered || (meter && FindReplyField(reply.bytes, *meter, need));
    lastReadTick_ = ticks_;
    if (reply.tries > 1 || !reply.answered)
        qCDebug(lcLink).noquote() << QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")) << "tries"
                                  << QString::number(reply.tries).rightJustified(3)
                                  << (reply.answered ? "answered" : "unanswered");
    // A field that was no answer still tells the meter is there.
    const bool heard = reply.answered || (meter && FindReplyField(reply.bytes, *meter));
    if (!lineGone())
        tries_.Ended(session, meter.value_or(-1), reply.tries, reply.answered, heard, lastWrite, waitTicks);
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
    if (until == 0 || !port_.Connected())
        return;
    const qint64 start = ticks_;
    qint64 lastByte = lastReadTick_;
    Emptying state = Emptying::Going;
    WaitForTicks(std::numeric_limits<int>::max(), [&] {
        if (port_.DiscardStale() > 0)
            lastByte = ticks_;
        state = EmptyingAt(ticks_, start, lastByte, until, waitTicks);
        return state != Emptying::Going || !port_.Connected();
    });
    if (state == Emptying::Noise)
        throw QlmError(LineNoiseMessage());
}
