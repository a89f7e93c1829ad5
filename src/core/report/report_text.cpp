/*
 * Formats the report's numbers into fixed-width fields and works out operating time between two
 * printed texts.
 */
#include "report/report_text.h"

#include "number_text.h"
#include "protocol/field_parse.h"

#include <cmath>
#include <cstdlib>

QString VolumeText(double cubicMetres)
{
    return FormatFixed(cubicMetres, 13, 3);
}

QString TimeText(double hoursDotMinutes)
{
    return FormatFixed(hoursDotMinutes, 8, 2);
}

QString SerialText(const QString& serialBoxText)
{
    return FormatDecimal(StrToInt(serialBoxText), 5);
}

// An h.mm text as minutes: the hundredths are minutes, so 1.75 is 1 h 75 min.
static long long MinutesOf(const QString& timeText)
{
    // Rounding matters: 1.15 * 100 falls just below 115 in floating point, and truncation would
    // lose a minute.
    const long long hundredths = std::llround(ParseStrictNumber(timeText) * 100.0);
    const long long magnitude = std::llabs(hundredths);
    const long long minutes = magnitude / 100 * 60 + magnitude % 100;
    return hundredths < 0 ? -minutes : minutes;
}

QString TotalTimeText(const QString& startTimeText, const QString& endTimeText)
{
    // For 1.50 to 3.20 this is 200 - 110 = 90 minutes, printed as 1.30.
    const long long minutes = MinutesOf(endTimeText) - MinutesOf(startTimeText);
    const long long magnitude = std::llabs(minutes);
    // The sign is written separately because -20 / 60 is 0, which would lose the minus of -0.20.
    const QString text = QStringLiteral("%1%2.%3")
                             .arg(minutes < 0 ? QStringLiteral("-") : QString())
                             .arg(magnitude / 60)
                             .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
    return text.rightJustified(8, QLatin1Char(' '));
}
