#pragma once

#include "qlm_error.h"

// A history that cannot be opened, read or written. The message is the
// user's (Russian, naming the file or the server); the detail is the system's
// or the server's reason.
class HistoryError : public QlmError {
public:
    enum class Problem {
        BadLocation, // --database or the setting cannot be used
        Unavailable, // the file cannot be opened, the server cannot be reached
        Busy,        // another program holds the file's write lock too long
        Corrupt,     // the file is damaged or no database at all
        NotAHistory, // a database of something else
        OtherMajor,  // a history of another major schema version: left alone
        WriteFailed,
        ReadFailed,
    };

    HistoryError(Problem problem, const QString& message, const QString& detail = {})
        : QlmError(message, detail), problem_(problem)
    {
    }

    Problem problem() const noexcept { return problem_; }

private:
    Problem problem_;
};
