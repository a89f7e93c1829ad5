/*
 * Keeps what one request leaves behind for the next on the same opening of the line: the silent
 * meter, and the tick until which late replies may come. Ended records both, while TriesFor and
 * EmptyUntil read them and ignore them for another session.
 */
#include "protocol/exchange_tries.h"

#include <algorithm>

int ExchangeTries::TriesFor(int session, int meter) const
{
    return Silent(session, meter) ? 1 : Tries;
}

bool ExchangeTries::Silent(int session, int meter) const
{
    return session == session_ && meter == silentMeter_;
}

void ExchangeTries::Ended(int session, int meter, int tries, bool answered, bool heard, qint64 lastWrite,
                          int owedTicks)
{
    if (session != session_) {
        session_ = session;
        silentMeter_ = -1;
        emptyUntil_ = 0;
    }
    triesAgain_ += std::max(tries - 1, 0);
    const bool wasSilent = silentMeter_ == meter;
    // A field that is no usable answer still proves the meter is there, so it lifts the silence
    // too.
    if (answered || heard) {
        if (wasSilent)
            silentMeter_ = -1;
    } else if (tries >= Tries) {
        silentMeter_ = meter;
    }
    emptyUntil_ = owedTicks > 0 ? lastWrite + owedTicks : 0;
}

int OwedTicks(int tries, bool answered, int upperBound, int answerSinceFirstTry, int waitTicks)
{
    if (answered && tries <= 1)
        return 0;
    if (!answered)
        return upperBound;
    // With an upper bound of 60, an answer 100 ticks after the first try and a wait of 30, the
    // line is owed 130 ticks.
    return std::max(upperBound, answerSinceFirstTry + waitTicks);
}

qint64 ExchangeTries::EmptyUntil(int session) const
{
    return session == session_ ? emptyUntil_ : 0;
}

Emptying EmptyingAt(qint64 now, qint64 start, qint64 lastByte, qint64 until, int waitTicks)
{
    if (now >= until && now - lastByte >= waitTicks)
        return Emptying::Done;
    // The time owed is no noise: the line must fall quiet within NoiseWaits
    // waits after it.
    if (now - std::max(start, until) >= qint64(ExchangeTries::NoiseWaits) * waitTicks)
        return Emptying::Noise;
    return Emptying::Going;
}

QString LineNoiseMessage()
{
    return QStringLiteral("Помехи на линии: линия не затихает, ответ счётчика не отличить от помех");
}
