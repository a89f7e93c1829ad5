/*
 * Derives the text that identifies a meter, and the numbers held in its raw reply fields. A field
 * that is no number gives nullopt and not 0, so that it can't pass for a real zero reading.
 */
#include "kept_read.h"

#include "protocol/field_parse.h"
#include "qlm_error.h"

#include <cmath>

// The prefixes keep the three kinds of key apart: serial number 7 gives "serial:7", while a meter
// without one at address 7 on ttyS0 gives "line:ttyS0#7".
QString MeterKey(const KeptMeter& meter)
{
    if (!meter.serial.trimmed().isEmpty())
        return QStringLiteral("serial:") + meter.serial.trimmed();
    if (meter.link == KeptLink::Modem)
        return QStringLiteral("phone:%1#%2").arg(meter.phoneNumber).arg(meter.address);
    return QStringLiteral("line:%1#%2").arg(meter.port).arg(meter.address);
}

std::optional<double> KeptVolumeOf(QStringView field)
{
    try {
        const double value = ParseStrictNumber(field);
        // Infinity and NaN are dropped too, so a kept volume is a finite number.
        if (std::isfinite(value))
            return value;
    } catch (const ConversionError&) {
    }
    return std::nullopt;
}

std::optional<int> KeptMinutesOf(QStringView field)
{
    const HoursMinutes time = ParseHoursMinutes(field);
    // ParseHoursMinutes turns both texts into "0" when either is no whole
    // number: a real answer of 0 is told apart by its own texts.
    const auto whole = [](QStringView text) {
        text = text.left(text.indexOf(QChar(0)) < 0 ? text.size() : text.indexOf(QChar(0)));
        qsizetype i = 0;
        while (i < text.size() && text[i] == QLatin1Char(' '))
            ++i;
        if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            ++i;
        if (i == text.size())
            return false;
        for (; i < text.size(); ++i)
            if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
                return false;
        return true;
    };
    const qsizetype colon = field.indexOf(QLatin1Char(':'));
    // Without a digit on both sides of the colon there is no time; "12:30" passes and gives 12 *
    // 60 + 30 = 750.
    if (colon < 0 || !whole(field.left(colon)) || !whole(field.mid(colon + 1, 2)))
        return std::nullopt;
    return time.hours * 60 + time.minutes;
}
