#pragma once

#include "cli/batch_summary.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>

// Progress on standard error: a line per record and per meter. A terminal
// gets one line drawn over and over, with a running count, the meter and
// the time left; a pipe or a file gets plain lines.
class Progress {
public:
    explicit Progress(std::FILE* out = stderr);
    // The progress of one of several lines read at once: plain lines, each
    // after "[tag] ", as the lines' progress interleaves.
    Progress(std::FILE* out, QString tag);

    void MeterStarted(int index, int count, const QString& target);
    void Record(int record, int asked, const QString& label);
    void MeterEnded(const MeterOutcome& outcome);
    void MeterSkipped(const QString& target, const QString& file);
    // A meter the run never asked, and why ("[4/5] 4: не опрошен: линия потеряна до опроса").
    void MeterNotReached(const QString& target, const QString& reason);
    // Ends a line drawn in place before other text is written.
    void Break();

private:
    void Show(const QString& line);
    int SecondsLeft(double doneMeters) const;

    std::FILE* out_;
    bool terminal_;
    bool drawn_ = false;
    QElapsedTimer clock_;
    int index_ = 0;
    int count_ = 1;
    int readMeters_ = 0;   // meters read (not skipped) before this one
    double readStart_ = 0; // of this run's reads, in meters of the batch
    QString target_;
    QString tag_;
};
