#pragma once

#include <QString>

#include <optional>

// A duration as the command line takes it: seconds ("10", "2.5"), or a
// number with its unit, "ms", "s", "min" or "h" ("500ms", "10s", "2min"),
// blanks around ignored. None for anything else, a negative or an endless one.
std::optional<qint64> DurationMs(const QString& text);
