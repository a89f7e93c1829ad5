/*
 * Reads numbers from the meter's reply fields, cutting the text at its first zero byte before
 * parsing. A field that does not parse gives zeros instead of an error, so the result alone does
 * not tell it from a real zero.
 */
#include "archive/record_fields.h"

#include "number_text.h"

#include <charconv>
#include <cmath>
#include <string>

static QStringView UpToZeroByte(QStringView text)
{
    const qsizetype end = text.indexOf(QChar(0));
    return end < 0 ? text : text.left(end);
}

static bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The decimal number of the whole text, or nothing.
static std::optional<double> DecimalNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    // An ASCII copy in the form from_chars accepts: " +1.5E3 " becomes "01.5e3" and reads as 1500.
    // A leading plus is dropped because from_chars refuses it; one in the exponent may stay.
    std::string number;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        if (text[i] == QLatin1Char('-'))
            number += '-';
        ++i;
    }
    int mantissaDigits = 0;
    bool point = false;
    number += '0'; // a bare "." or ".5" still reads as a number
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (IsDigit(c))
            ++mantissaDigits;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            break;
        number += char(c.unicode());
    }
    if (mantissaDigits == 0 && !point)
        return std::nullopt;
    if (i < n && (text[i] == QLatin1Char('E') || text[i] == QLatin1Char('e'))) {
        number += 'e';
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            number += char(text[i++].unicode());
        int exponentDigits = 0;
        for (; i < n && IsDigit(text[i]); ++i, ++exponentDigits)
            number += char(text[i].unicode());
        // An exponent mark without digits, as in "1E" or "1E+", rejects the whole text; the 1 is
        // not kept.
        if (exponentDigits == 0)
            return std::nullopt;
    }
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    // Only spaces may follow the number, so a garbled tail makes the field unreadable and not
    // merely shorter.
    if (i != n)
        return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // A value outside double's range, such as 1E999, ends here as no number.
    if (result.ec != std::errc() || result.ptr != number.data() + number.size())
        return std::nullopt;
    return value;
}

float VolumeFromField(QStringView field)
{
    const auto value = DecimalNumber(UpToZeroByte(field));
    // Converting a double beyond float's range is undefined behaviour, so the limit sits just
    // below float's maximum of about 3.403e38.
    if (!value || std::fabs(*value) > 3.4e38)
        return 0;
    return float(*value);
}

OperatingTime OperatingTimeFromField(QStringView field)
{
    const qsizetype colon = field.indexOf(QLatin1Char(':'));
    const QStringView hours = colon < 0 ? QStringView() : UpToZeroByte(field.left(colon));
    // At most two characters after the colon are taken, so whatever follows the minutes has no
    // effect.
    const QStringView minutes = colon < 0 ? QStringView() : UpToZeroByte(field.mid(colon + 1, 2));
    const auto hoursValue = ParseInteger(hours);
    const auto minutesValue = ParseInteger(minutes);
    // One unreadable half discards the other too, so hours are never paired with minutes that
    // failed to parse.
    if (!hoursValue || !minutesValue)
        return {QStringLiteral("0"), QStringLiteral("0"), 0, 0};
    return {hours.toString(), minutes.toString(), *hoursValue, *minutesValue};
}
