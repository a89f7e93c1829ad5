/*
 * Converts a duration typed by the user to whole milliseconds, by matching number and unit and
 * scaling.
 */
#include "cli/duration_option.h"

#include <QRegularExpression>

#include <cmath>

std::optional<qint64> DurationMs(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d+(?:\\.\\d+)?)\\s*(ms|s|min|h)?$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QString unit = match.captured(2);
    // A missing unit and "s" share the last branch, so "2.5" gives 2500.
    const double scale = unit == QLatin1String("ms")    ? 1.0
                         : unit == QLatin1String("min") ? 60'000.0
                         : unit == QLatin1String("h")   ? 3'600'000.0
                                                        : 1000.0;
    const double ms = match.captured(1).toDouble() * scale;
    // Beyond a year is no wait anybody means.
    if (!std::isfinite(ms) || ms > 365.0 * 24 * 3'600'000.0)
        return std::nullopt;
    // The limit above also keeps the value well inside qint64, where this conversion is defined.
    return qint64(std::llround(ms));
}
