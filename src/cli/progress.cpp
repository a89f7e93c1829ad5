/*
 * Turns the events of a run into progress text on one stream. MeterStarted stores the position,
 * total and name that later lines print, so it comes before the Record and MeterEnded calls of its
 * meter. Progress lines go through Show, which either redraws one terminal line or prints a plain
 * one, and Break finishes a drawn line so that the next text cannot overwrite it.
 */
#include "progress.h"

#include "cli/cli_text.h"

#include <unistd.h>

namespace {

bool IsTerminal(std::FILE* out)
{
    return ::isatty(::fileno(out)) == 1;
}

} // namespace

// The initializer of recordLines_ reads terminal_, so terminal_ must stay declared before it in
// the class.
Progress::Progress(std::FILE* out, Verbosity verbosity)
    : out_(out), verbosity_(verbosity), terminal_(IsTerminal(out)),
      recordLines_(verbosity == Verbosity::Verbose || terminal_)
{
    clock_.start();
}

// Lines read at once interleave: never drawn in place, but a terminal still
// sees every record.
Progress::Progress(std::FILE* out, QString tag, Verbosity verbosity)
    : out_(out), verbosity_(verbosity), terminal_(false),
      recordLines_(verbosity == Verbosity::Verbose || IsTerminal(out)), tag_(std::move(tag))
{
    clock_.start();
}

void Progress::Show(const QString& text)
{
    if (verbosity_ == Verbosity::Quiet)
        return;
    const QString line = tag_.isEmpty() ? text : QLatin1Char('[') + tag_ + QStringLiteral("] ") + text;
    if (terminal_) {
        // Drawn over the last line: carriage return, then clear to its end.
        std::fprintf(out_, "\r\033[K%s", qUtf8Printable(line));
        drawn_ = true;
    } else {
        std::fprintf(out_, "%s\n", qUtf8Printable(line));
    }
    // A drawn line has no newline, so a line-buffered stream would hold it back without this.
    std::fflush(out_);
}

void Progress::Break()
{
    // Set only by drawing in place, so plain output gets no blank line and a second call does
    // nothing.
    if (drawn_) {
        std::fputc('\n', out_);
        std::fflush(out_);
        drawn_ = false;
    }
}

void Progress::Notice(const QString& text)
{
    if (verbosity_ == Verbosity::Quiet)
        return;
    Break();
    std::fprintf(out_, "qlm-stat: %s\n", qUtf8Printable(text));
    std::fflush(out_);
}

int Progress::SecondsLeft(double doneMeters) const
{
    // Meters skipped up front are taken off, or they would flatter the pace. With readStart_ 2,
    // doneMeters 4.5, count_ 10 and 50 seconds gone, 2.5 meters took 20 seconds each and the
    // remaining 5.5 give 110.
    const double done = doneMeters - readStart_;
    // Nothing read yet gives no pace; Record then leaves the time out.
    if (done <= 0)
        return -1;
    const double seconds = clock_.elapsed() / 1000.0;
    return int(seconds / done * (count_ - doneMeters) + 0.5);
}

void Progress::MeterStarted(int index, int count, const QString& target)
{
    if (readMeters_ == 0)
        readStart_ = index; // skipped meters before the first read cost nothing
    index_ = index;
    count_ = count;
    target_ = target;
}

void Progress::Record(int record, int asked, const QString& label)
{
    if (!recordLines_)
        return;
    QString line = CliText("progress", "[%1/%2] %3: record %4/%5 %6")
                       .arg(index_ + 1).arg(count_).arg(target_).arg(record + 1).arg(asked).arg(label);
    if (terminal_) {
        // The meter under way counts by its share of records: record 12 of 24 at index 3 makes 3.5
        // meters. An asked of 0 divides by 1.
        const int left = SecondsLeft(index_ + double(record) / std::max(asked, 1));
        if (left >= 0)
            line += CliText("progress", ", %1 left").arg(TimeLeftText(left));
    }
    Show(line);
}

void Progress::MeterEnded(const MeterOutcome& outcome)
{
    ++readMeters_;
    if (!outcome.notReached.isEmpty()) {
        MeterNotReached(target_, outcome.notReached);
        return;
    }
    // A read the present cut short says so, as its table's "по" does.
    const QString present = outcome.readToPresent.isEmpty()
                                ? QString()
                                : CliText("progress", ", up to the present hour (%1)").arg(outcome.readToPresent);
    Show(CliText("progress", "[%1/%2] %3: %4 %5, %6/%7 records")
             .arg(index_ + 1).arg(count_).arg(target_, outcome.serial.isEmpty() ? QStringLiteral("-") : outcome.serial,
                                               StatusOf(outcome)).arg(outcome.answered).arg(outcome.asked)
         + present + AskedAgainText(outcome));
    Break();
}

void Progress::MeterNotReached(const QString& target, const QString& reason)
{
    Show(QStringLiteral("[%1/%2] %3: %4: %5").arg(index_ + 1).arg(count_).arg(target, StatusNotReached, reason));
    Break();
}

void Progress::MeterSkipped(const QString& target, const QString& file)
{
    Show(CliText("progress", "[%1/%2] %3: skipped, %4 is there").arg(index_ + 1).arg(count_).arg(target, file));
    Break();
}
