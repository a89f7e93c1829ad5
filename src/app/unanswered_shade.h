#pragma once

#include <QColor>

// The shade of the table rows whose record the meter did not fully answer:
// their cleared zeros look like a real zero consumption.
inline const QColor UnansweredShade(255, 232, 160); // a light amber
