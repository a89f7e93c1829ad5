#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// Numbers as decimal text with "." as the separator, whatever the locale:
// QApplication sets the C locale from the environment, so printf and strtod
// would write and read a decimal comma under ru_RU. Nothing here uses them.

// An integer as typed: blanks before it, an optional sign, decimal digits,
// nothing after. Out of the 32-bit range is not an integer.
std::optional<int> ParseInteger(QStringView text);

// The same, raising ConversionError with a message that names the text.
int StrToInt(const QString& text);

// The message of the conversion error for a text that is not a number.
QString NotANumberMessage(const QString& text);
QString NotAnIntegerMessage(const QString& text);

// printf-style "%*.*f": fixed point, rounded to `precision` decimals,
// right-aligned in at least `width` characters, never cut. A precision
// outside 0..18 gives 2 decimals, as the program has always written them.
QString FormatFixed(double value, int width, int precision);

// "%f": two decimals.
QString FormatFloat(double value);

// "%.Nu": the value taken as unsigned 32-bit, at least `digits` digits.
QString FormatUnsigned(std::uint32_t value, int digits);

// "%Nd": decimal, right-aligned in at least `width` characters.
QString FormatDecimal(int value, int width);
