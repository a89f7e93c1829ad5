#pragma once

#include "cli/batch_summary.h"
#include "cli/read_command.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>

// Progress on standard error. A terminal gets one line drawn over and over,
// with a running count, the meter, the record and the time left, and a line
// kept as each meter ends; a pipe or a file gets only the meters' lines (a
// line a record too when verbose), as a job's mail is read. Quiet shows
// nothing: what goes to standard error then is the errors.
class Progress {
public:
    explicit Progress(std::FILE* out = stderr, Verbosity verbosity = Verbosity::Normal);
    // The progress of one of several lines read at once: plain lines, each
    // after "[tag] ", as the lines' progress interleaves.
    Progress(std::FILE* out, QString tag, Verbosity verbosity = Verbosity::Normal);

    // A note that is no error, such as a call dialled again: said unless quiet.
    void Notice(const QString& text);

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
    Verbosity verbosity_;
    bool terminal_; // drawn in place
    bool recordLines_; // a line a record
    bool drawn_ = false;
    QElapsedTimer clock_;
    int index_ = 0;
    int count_ = 1;
    int readMeters_ = 0;   // meters read (not skipped) before this one
    double readStart_ = 0; // of this run's reads, in meters of the batch
    QString target_;
    QString tag_;
};
