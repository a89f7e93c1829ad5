#pragma once

#include "line_reader.h"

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

// Several lines read at once: a LineReader on each, each in a thread of its
// own, whose waits pump only that thread's events. The main thread hands
// out the meters and takes each read as it ends; it serves the hooks below
// while the lines read, so they need no lock of their own.
class LinePool : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // The next meter of `line`; none when the line has nothing more to read.
        std::function<std::optional<LineJob>(int line)> next;
        // A read ended; false ends the line (it failed, or the batch cannot go on).
        std::function<bool(int line, const LineJob& job, const MeterReadResult& result)> ended;
        // A record is placed on `line`.
        std::function<void(int line, int record, int asked, const QString& label)> record;
        // An error the user is to read, as it came on `line`.
        std::function<void(int line, const QString& text)> error;
    };

    // `hangUpBetween`: every call ends before the line's next meter is dialled.
    LinePool(int lines, int tickMs, bool hangUpBetween);
    ~LinePool() override;

    // "Now", for the reads that end at the present; tests set it.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

    // The tag a line's progress and trace carry: its position from 1.
    static QString Tag(int line) { return QStringLiteral("line %1").arg(line + 1); }

    // Reads on every line at once until each has nothing more to read.
    void Run(const Hooks& hooks);

    // Ctrl+C, SIGTERM, SIGHUP: every line's read ends as LineReader::Interrupt
    // ends it, and no line starts another meter.
    void Interrupt(int number);
    bool Interrupted() const { return signal_ != 0; }
    int Signal() const { return signal_; }

private:
    void Work(int line, const Hooks& hooks);
    // Runs `call` on the main thread and waits for it.
    void OnMain(const std::function<void()>& call);

    int lines_;
    int tickMs_;
    bool hangUpBetween_;
    std::atomic<int> signal_{0};
    QMutex mutex_;
    std::vector<LineReader*> readers_; // of the lines reading now, under mutex_
};
