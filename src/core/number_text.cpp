/*
 * Reads whole numbers from text and writes numbers as text, independent of the locale. StrToInt
 * turns an empty result of ParseInteger into a ConversionError. FormatFloat relies on FormatFixed,
 * which pads through PadLeft as FormatDecimal does.
 */
#include "number_text.h"

#include "qlm_error.h"

#include <charconv>
#include <cmath>

std::optional<int> ParseInteger(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // Empty text, blanks alone and a lone sign all end here.
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        // Checked after each digit, so a text of any length can't overflow the 64-bit value. The
        // limit is one above the largest int to let -2147483648 through; the same digits without
        // the minus are refused by the range check below.
        if (value > qint64(INT32_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return int(value);
}

QString NotAnIntegerMessage(const QString& text)
{
    return QStringLiteral("\"%1\" не является целым числом").arg(text);
}

QString NotANumberMessage(const QString& text)
{
    return QStringLiteral("\"%1\" не является числом").arg(text);
}

int StrToInt(const QString& text)
{
    if (const auto value = ParseInteger(text))
        return *value;
    throw ConversionError(NotAnIntegerMessage(text));
}

static QString PadLeft(const QString& text, int width)
{
    return text.size() >= width ? text : QString(width - text.size(), QLatin1Char(' ')) + text;
}

QString FormatFixed(double value, int width, int precision)
{
    if (precision < 0 || precision > 18)
        precision = 2;
    if (!std::isfinite(value))
        return PadLeft(std::isnan(value) ? QStringLiteral("nan")
                                         : (value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf")),
                       width);
    // The longest finite value takes a sign, 309 digits, the point and 18 decimals, 329 characters
    // in all, so the conversion can't run out of room.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    // to_chars writes no terminating zero, so the length comes from the end pointer.
    return PadLeft(QString::fromLatin1(buffer, result.ptr - buffer), width);
}

QString FormatFloat(double value)
{
    return FormatFixed(value, 0, 2);
}

QString FormatUnsigned(std::uint32_t value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
}

QString FormatDecimal(int value, int width)
{
    return PadLeft(QString::number(value), width);
}
