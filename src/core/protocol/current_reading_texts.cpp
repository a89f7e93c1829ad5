#include "protocol/current_reading_texts.h"

#include "protocol/field_parse.h"

namespace {

// The prefixes begin with the Latin "V" and "Q" and with the Cyrillic "Т".
constexpr CurrentReading Readings[] = {
    {0, "V реверс= ", " м3"},
    {1, "V прямой= ", " м3"},
    {3, "\u0422 работы = ", " час.мин"},
    {4, "Q = ", " м3/ч"},
    {6, "Q = ", " %."},
};

// The field as received, leading blanks kept; a zero byte (a short answer)
// ends it, as it ends the number.
QString Shown(const QString& field)
{
    const qsizetype end = field.indexOf(QChar(0));
    return end < 0 ? field : field.left(end);
}

} // namespace

std::span<const CurrentReading> CurrentReadings()
{
    return Readings;
}

QString CurrentReadingText(const CurrentReading& reading, const QString& field)
{
    if (!ParseNumberWithoutTrailingSpaces(field))
        return QStringLiteral("Ошибка в данных - ") + QString::number(reading.index);
    return QString::fromUtf8(reading.prefix) + Shown(field) + QString::fromUtf8(reading.suffix);
}
