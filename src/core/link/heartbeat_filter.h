#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Takes a modem's heartbeat packets out of the meter's byte stream wherever
// they arrive, also split over several reads. The end of what arrived that
// could be the start of a heartbeat is held back until the next bytes tell
// (or until Flush, once a short moment passed: a reply's last bytes must not
// wait for bytes that never come). What it gives depends only on the bytes,
// never on how they were split, as long as nothing is flushed between.
class HeartbeatFilter {
public:
    static constexpr int kMaxBeatBytes = 256;

    HeartbeatFilter() = default;
    // Empty beats are dropped; each is at most kMaxBeatBytes.
    explicit HeartbeatFilter(const QList<QByteArray>& beats);

    // The meter's bytes that can be given now.
    QByteArray Feed(QByteArrayView bytes);
    // Gives what was held back.
    QByteArray Flush();

    qsizetype Held() const { return held_.size(); }
    int Removed() const { return removed_; }
    const QList<QByteArray>& Beats() const { return beats_; }

private:
    QList<QByteArray> beats_;
    QByteArray held_;
    int removed_ = 0;
};
