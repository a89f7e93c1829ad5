#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <random>

// One direction of a network path with a latency: bytes pushed in come out
// of the sink `latencyMs` later, plus a random jitter of up to `jitterMs`
// drawn for each piece from `seed`, so a run can be repeated. Pieces keep
// their order, as TCP keeps it: one drawn early never overtakes one before
// it. With no latency and no jitter the bytes pass at once.
class DelayLine : public QObject {
    Q_OBJECT
public:
    using Sink = std::function<void(const QByteArray&)>;
    struct Settings {
        int latencyMs = 0;
        int jitterMs = 0;
        std::uint64_t seed = 1;
    };

    DelayLine(const Settings& settings, Sink sink, QObject* parent = nullptr);

    void Push(const QByteArray& bytes);
    // Forgets the bytes still on their way, as a reset connection loses them.
    void Clear();
    bool Empty() const { return pending_.isEmpty(); }

private:
    void PassDue();
    void Arm();

    Settings settings_;
    Sink sink_;
    std::mt19937_64 random_;
    QElapsedTimer clock_;
    QTimer timer_;
    struct Piece {
        qint64 dueUs;
        QByteArray bytes;
    };
    QList<Piece> pending_;
    qint64 lastDueUs_ = 0;
};
