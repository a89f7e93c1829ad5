#pragma once

#include <QString>
#include <stdexcept>

// The one error type of the program. A handler throws it; the guard around
// every handler shows `message()` (and `detail()` on a second line, when set).
class QlmError : public std::runtime_error {
public:
    explicit QlmError(const QString& message, const QString& detail = {});

    const QString& message() const noexcept { return message_; }
    const QString& detail() const noexcept { return detail_; }
    // The text a message box shows: the message, then the detail on its own line.
    QString fullText() const;

private:
    QString message_;
    QString detail_;
};

// A text that should have been a number and is not.
class ConversionError : public QlmError {
public:
    using QlmError::QlmError;
};

// The line never falls quiet: no answer can be told from the noise on it.
class LineNoiseError : public QlmError {
public:
    using QlmError::QlmError;
};

// A file that cannot be read or written.
class FileError : public QlmError {
public:
    using QlmError::QlmError;
};
