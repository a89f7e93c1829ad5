/*
 * Cuts known heartbeat messages out of a byte stream that arrives in arbitrary pieces. A tail that
 * may be the start of a beat is held back until the next Feed decides, or Flush releases it.
 */
#include "heartbeat_filter.h"

HeartbeatFilter::HeartbeatFilter(const QList<QByteArray>& beats)
{
    // An empty beat would match at every position and hide the beats listed after it.
    for (const QByteArray& beat : beats)
        if (!beat.isEmpty() && beat.size() <= kMaxBeatBytes && !beats_.contains(beat))
            beats_.append(beat);
}

QByteArray HeartbeatFilter::Feed(QByteArrayView bytes)
{
    if (beats_.isEmpty())
        return bytes.toByteArray();
    QByteArray data = held_ + bytes.toByteArray();
    held_.clear();
    QByteArray out;
    out.reserve(data.size());
    const QByteArrayView all(data);
    qsizetype i = 0;
    while (i < all.size()) {
        const QByteArrayView from = all.sliced(i);
        qsizetype matched = 0;
        bool couldStart = false;
        for (const QByteArray& beat : beats_) {
            if (from.startsWith(beat)) {
                matched = beat.size();
                break;
            }
            // With the beat "PING", feeding "xPI" returns "x" and holds "PI"; "NG1" then completes
            // the beat and returns "1".
            if (from.size() < beat.size() && QByteArrayView(beat).startsWith(from))
                couldStart = true;
        }
        if (matched > 0) {
            ++removed_;
            i += matched;
        } else if (couldStart) {
            held_ = from.toByteArray();
            break;
        } else {
            out.append(all[i]);
            ++i;
        }
    }
    return out;
}

QByteArray HeartbeatFilter::Flush()
{
    QByteArray released;
    released.swap(held_);
    return released;
}
