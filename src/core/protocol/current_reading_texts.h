#pragma once

#include <QString>

#include <span>

// The meter's current readings as the readings box shows them: which are
// asked, and the text each answer becomes.

// One of the meter's current readings as the readings box shows it: the
// reading's index, and the texts before and after its field.
struct CurrentReading {
    int index;
    const char* prefix;
    const char* suffix;
};

// The readings the current-readings button shows, one after another:
// indexes 0, 1, 3, 4 and 6 (2 and 5 are not asked for).
std::span<const CurrentReading> CurrentReadings();

// What the readings box shows for `reading` answered with `field`: the
// prefix, the field as received (up to a zero byte) and the suffix, or
// "Ошибка в данных - " and the index for a field that is no number.
QString CurrentReadingText(const CurrentReading& reading, const QString& field);

// What the readings box shows when the meter does not answer.
inline const QString ReadingsUnansweredText = QStringLiteral("QLM не соединился");
