#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The four ways a reply field is read. In every one a zero byte ends the
// text, so the zero bytes behind a short answer do no harm; only "." is a
// decimal separator, whatever the locale.
//
// The number form: an optional sign; digits with an optional "." and
// fraction digits, at least one digit or the "."; an optional exponent of
// "E" or "e", an optional sign and digits. Only the blank counts as a space.

// Serial number, diameter, archive state: spaces may stand before and after
// the number. Anything else, or a value beyond the range of a double, raises
// ConversionError.
double ParseStrictNumber(QStringView field);
// The same form without the error: nothing when the text is no such number.
std::optional<double> StrictNumberOf(QStringView field);

// Accumulated volume: the same form into a single-precision value; 0 when the
// text is not such a number or lies beyond the range of a float.
float ParseNumberOrZero(QStringView field);
// The same without the zero: nothing when the text is no such number.
std::optional<float> VolumeOf(QStringView field);

// Current readings: spaces only before the number; a space after it makes
// the text unacceptable (nothing is returned).
std::optional<double> ParseNumberWithoutTrailingSpaces(QStringView field);

// Operating time. The hours text is what stands before the first ":"
// (empty when there is none), the minutes text the two characters after it
// (fewer where the field ends sooner); a zero byte ends each of them. When
// either is not a whole number (leading blanks, an optional sign, digits),
// both texts are "0". 00123:45 gives 123 hours and 45 minutes.
struct HoursMinutes {
    QString hoursText;
    QString minutesText;
    int hours = 0;
    int minutes = 0;
};
HoursMinutes ParseHoursMinutes(QStringView field);
// The same without the zeros: nothing when the field has no ":" or either
// text is no whole number.
std::optional<HoursMinutes> HoursMinutesOf(QStringView field);
