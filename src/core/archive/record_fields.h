#pragma once

#include "archive/record_statistics.h"

#include <QStringView>

// The 8-character reply fields of an archive record. A zero byte ends a
// number's text, so a short number followed by zero bytes reads whole.

// The accumulated volume: blanks, an optional sign, digits with an optional
// "." and fraction, an optional exponent, blanks. Anything else, or a value
// beyond the range of a 32-bit float, reads as 0.
float VolumeFromField(QStringView field);

// The operating time: the characters before the first ":" are the hours, the
// (at most) two after it the minutes. When either is not a whole number both
// texts become "0". 00123:45 gives 123 hours 45 minutes.
OperatingTime OperatingTimeFromField(QStringView field);
