#pragma once

#include "line_reader.h"
#include "link/endpoint_turns.h"

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

// One meter a line of several reads next: the request, and the batch's
// target it reads.
struct LineJob {
    MeterReadRequest request;
    int target = -1;
};

// The lines a batch reads on. Several lines read at once: a LineReader on
// each, each in a thread of its own, whose waits pump only that thread's
// events; the main thread hands out the meters and takes each read as it
// ends, serving the hooks below while the lines read, so they need no lock
// of their own. One line is a pool of one: the caller's own reader, on the
// caller's thread, with the same hooks.
class LinePool : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // The next meter of `line`; none when the line has nothing more to read.
        std::function<std::optional<LineJob>(int line)> next;
        // A read ended; false ends the line (it failed, or the batch cannot go on).
        std::function<bool(int line, const LineJob& job, const MeterReadResult& result)> ended;
        // A record is placed on `line` (a line of several).
        std::function<void(int line, int record, int asked, const QString& label)> record;
        // An error the user is to read, as it came on `line` (a line of several).
        std::function<void(int line, const QString& text)> error;
        // A note that is no error (a call dialled again) on `line`; unset, it goes to `error`.
        std::function<void(int line, const QString& text)> notice;
    };

    // `hangUpBetween`: every call ends before the line's next meter is dialled.
    LinePool(int lines, int tickMs, bool hangUpBetween);
    // A pool of one: `reader` reads its line on the caller's thread, its
    // errors and records told where the caller has them told, its trace
    // untagged.
    LinePool(LineReader& reader, bool hangUpBetween);
    ~LinePool() override;

    int Lines() const { return lines_; }

    // Lines that connect to one endpoint (tcp://, the same host and port)
    // take turns on it, `count` at a time: each holds its connection over
    // its meters, and the next waits until it is closed. 1 unless set.
    void SetConnectionsPerEndpoint(int count) { turns_.SetPerEndpoint(count); }

    // "Now", for the reads that end at the present; tests set it. A pool of
    // one asks its reader.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

    // The tag a line's progress and trace carry when several lines are read:
    // its position from 1.
    static QString Tag(int line) { return QStringLiteral("line %1").arg(line + 1); }

    // Reads on every line at once until each has nothing more to read.
    void Run(const Hooks& hooks);

    // The batch calls this before each meter it hands out and after each
    // meter's end. A pool of one takes the events that came while the batch
    // was busy on its thread (a signal while the history waited), as its
    // reader's waits are the only other place they are taken; several lines'
    // hooks run in the pool's own event loop, which takes them there.
    void BetweenMeters();

    // Ctrl+C, SIGTERM, SIGHUP: every line's read ends as LineReader::Interrupt
    // ends it, and no line starts another meter.
    void Interrupt(int number);
    bool Interrupted() const { return Signal() != 0; }
    int Signal() const;

private:
    void Work(int line, const Hooks& hooks);
    // The meters of `line`, one after another, until it has none left or ends.
    void ReadMeters(int line, LineReader& reader, const Hooks& hooks, EndpointTurn* turn);
    // Runs `call` on the main thread and waits for it.
    void OnMain(const std::function<void()>& call);

    int lines_;
    int tickMs_;
    bool hangUpBetween_;
    LineReader* callersReader_ = nullptr; // a pool of one's
    std::atomic<int> signal_{0};
    QMutex mutex_;
    std::vector<LineReader*> readers_; // of the lines reading now, under mutex_
    EndpointTurns turns_;
};
