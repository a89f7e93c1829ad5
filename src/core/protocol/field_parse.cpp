/*
 * Reads reply fields as numbers in two steps: ScanNumber accepts or rejects the form and writes a
 * normalised ASCII copy, then Convert gives that copy its value in the type asked for. The public
 * number functions differ in that type, in whether blanks may follow, and in what failure becomes:
 * nothing, zero or an exception. Operating time is split at the colon instead, and its halves are
 * read as integers.
 */
#include "protocol/field_parse.h"

#include "number_text.h"
#include "qlm_error.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace {

// The text up to its first zero byte.
QStringView UpToZero(QStringView field)
{
    const qsizetype end = field.indexOf(QChar(u'\0'));
    return end < 0 ? field : field.first(end);
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A number of the accepted form, ready for from_chars: no "+" sign, and a
// "0" put in where the mantissa has no digit before or after the ".".
struct ScannedNumber {
    QByteArray text;
};

std::optional<ScannedNumber> ScanNumber(QStringView text, bool spacesAfter)
{
    qsizetype i = 0;
    // Past the end this yields a null character, which matches none of the tests below, so the
    // scan needs no bounds checks of its own.
    const auto at = [&](qsizetype k) { return k < text.size() ? text[k] : QChar(); };
    while (at(i) == u' ')
        ++i;
    ScannedNumber number;
    if (at(i) == u'+' || at(i) == u'-') {
        if (at(i) == u'-')
            number.text.append('-');
        ++i;
    }
    qsizetype digits = 0;
    for (; IsDigit(at(i)); ++i, ++digits)
        number.text.append(char(at(i).unicode()));
    bool dot = false;
    // ".5" is copied as "0.5", "5." as "5.0" and a lone "." as "0.0". The digit count cannot tell
    // that last case from an empty mantissa, hence the separate dot flag.
    if (at(i) == u'.') {
        dot = true;
        if (digits == 0)
            number.text.append('0');
        number.text.append('.');
        ++i;
        for (; IsDigit(at(i)); ++i, ++digits)
            number.text.append(char(at(i).unicode()));
        if (number.text.endsWith('.'))
            number.text.append('0');
    }
    if (digits == 0 && !dot)
        return std::nullopt;
    if (at(i) == u'E' || at(i) == u'e') {
        number.text.append('e');
        ++i;
        if (at(i) == u'+' || at(i) == u'-')
            number.text.append(char(at(i++).unicode()));
        // An exponent mark without digits, as in "1E", rejects the whole text; it is not read as
        // 1.
        if (!IsDigit(at(i)))
            return std::nullopt;
        for (; IsDigit(at(i)); ++i)
            number.text.append(char(at(i).unicode()));
    }
    if (spacesAfter) {
        while (at(i) == u' ')
            ++i;
    }
    // Whatever is left over makes the text no number. With spacesAfter false that includes a
    // single trailing blank.
    if (i != text.size())
        return std::nullopt;
    return number;
}

// The value of a scanned number; nothing when it lies beyond the range of
// T. A value too small for T is 0, as the run-time library gives it.
template <typename T>
std::optional<T> Convert(const ScannedNumber& number)
{
    T value{};
    const char* begin = number.text.constData();
    const char* end = begin + number.text.size();
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec == std::errc() && result.ptr == end)
        return value;
    // from_chars reports overflow and underflow with the same code and leaves the value unset, so
    // the digits themselves must tell which it was.
    if (result.ec != std::errc::result_out_of_range)
        return std::nullopt;
    // Out of range: too large, or too small to be told from zero. The
    // mantissa's leading digit position plus the exponent tells which.
    const qsizetype e = number.text.indexOf('e');
    const QByteArray mantissa = number.text.left(e < 0 ? number.text.size() : e);
    // The clamp keeps the sums below from overflowing on an absurdly long exponent, while staying
    // far outside the range of a double.
    const long exponent = e < 0 ? 0 : std::clamp(std::strtol(number.text.constData() + e + 1, nullptr, 10), -100000L, 100000L);
    qsizetype intDigits = 0;
    bool leading = true;
    qsizetype leadingFractionZeros = 0;
    bool inFraction = false;
    for (const char c : mantissa) {
        if (c == '.') {
            inFraction = true;
        } else if (c >= '0' && c <= '9') {
            // Zeros before the first significant digit carry no size in the integer part; in the
            // fraction each moves the number one decimal place down.
            if (leading && c == '0') {
                if (inFraction)
                    ++leadingFractionZeros;
                continue;
            }
            leading = false;
            if (!inFraction)
                ++intDigits;
        }
    }
    // "1e-400" gives 1 - 400 = -399 and becomes 0; "1e400" gives 401 and yields nothing. For
    // "0.001e-400" the two zeros after the point make it -402.
    const long magnitude = intDigits > 0 ? exponent + long(intDigits) : exponent - long(leadingFractionZeros);
    if (magnitude <= 0)
        return T(0);
    return std::nullopt;
}

} // namespace

double ParseStrictNumber(QStringView field)
{
    if (const auto value = StrictNumberOf(field))
        return *value;
    throw ConversionError(NotANumberMessage(UpToZero(field).toString()));
}

std::optional<double> StrictNumberOf(QStringView field)
{
    if (const auto number = ScanNumber(UpToZero(field), true))
        return Convert<double>(*number);
    return std::nullopt;
}

float ParseNumberOrZero(QStringView field)
{
    return VolumeOf(field).value_or(0.0f);
}

std::optional<float> VolumeOf(QStringView field)
{
    if (const auto number = ScanNumber(UpToZero(field), true))
        return Convert<float>(*number);
    return std::nullopt;
}

std::optional<double> ParseNumberWithoutTrailingSpaces(QStringView field)
{
    if (const auto number = ScanNumber(UpToZero(field), false))
        return Convert<double>(*number);
    return std::nullopt;
}

HoursMinutes ParseHoursMinutes(QStringView field)
{
    if (auto result = HoursMinutesOf(field))
        return *result;
    // One bad half discards both, so the texts shown and the integers, which default to 0, always
    // agree.
    HoursMinutes zero;
    zero.hoursText = zero.minutesText = QStringLiteral("0");
    return zero;
}

std::optional<HoursMinutes> HoursMinutesOf(QStringView field)
{
    HoursMinutes result;
    const qsizetype colon = field.indexOf(u':');
    if (colon >= 0) {
        result.hoursText = UpToZero(field.first(colon)).toString();
        result.minutesText = UpToZero(field.mid(colon + 1, 2)).toString();
    }
    const auto hours = ParseInteger(result.hoursText);
    const auto minutes = ParseInteger(result.minutesText);
    if (!hours || !minutes)
        return std::nullopt;
    // The minutes are not limited to 59 here; FieldMeets applies that rule when a reply is
    // searched for its field.
    result.hours = *hours;
    result.minutes = *minutes;
    return result;
}
