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
                          int waitTicks)
{
    if (session != session_) {
        session_ = session;
        silentMeter_ = -1;
        emptyUntil_ = 0;
    }
    triesAgain_ += std::max(tries - 1, 0);
    const bool wasSilent = silentMeter_ == meter;
    if (answered || heard) {
        if (wasSilent)
            silentMeter_ = -1;
    } else if (tries >= Tries) {
        silentMeter_ = meter;
    }
    if (answered && tries <= 1) {
        emptyUntil_ = 0;
        return;
    }
    const int waits = wasSilent && !answered && !heard ? SilentEmptiedWaits : EmptiedWaits;
    emptyUntil_ = lastWrite + qint64(waits) * waitTicks;
}

qint64 ExchangeTries::EmptyUntil(int session) const
{
    return session == session_ ? emptyUntil_ : 0;
}

Emptying EmptyingAt(qint64 now, qint64 start, qint64 lastByte, qint64 until, int waitTicks)
{
    if (now >= until && now - lastByte >= waitTicks)
        return Emptying::Done;
    if (now - start >= qint64(ExchangeTries::NoiseWaits) * waitTicks)
        return Emptying::Noise;
    return Emptying::Going;
}

QString LineNoiseMessage()
{
    return QStringLiteral("Помехи на линии: линия не затихает, ответ счётчика не отличить от помех");
}
