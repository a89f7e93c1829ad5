#pragma once

#include "qlm_error.h"

// A command line that cannot be run: the message names the bad argument.
class UsageError : public QlmError {
public:
    using QlmError::QlmError;
};

// The exit code of a usage error.
inline constexpr int UsageExitCode = 2;
