/*
 * Asks a meter for its serial number, diameter and archive state, one AskMeter request each, and
 * turns the answers into display text. Serial number and diameter count only when the field parses
 * strictly as a number; silence and an unparsable field both give nullopt. The archive question
 * has no such empty optional: silence itself becomes a text.
 */
#include "meter_identity.h"

#include "meter_ask.h"
#include "number_text.h"
#include "protocol/field_parse.h"

#include <cmath>

QString WholeNumberText(double value)
{
    double rounded = std::round(value);
    // -0.4 rounds to -0.0, which compares equal to 0 but would keep its sign when formatted; 12.5
    // becomes 13.
    if (rounded == 0)
        rounded = 0; // no "-0"
    return FormatFixed(rounded, 5, 0);
}

std::optional<SerialAnswer> AskSerialNumber(MeterLine& line, MeterLink& link, int meter, int waitTicks)
{
    const std::optional<QString> field = AskMeter(line, link, SerialNumberRequest(AddressByteOf(meter)), meter, waitTicks);
    // A field that is no number tells nothing of the meter: no answer.
    const std::optional<double> serial = field ? StrictNumberOf(*field) : std::nullopt;
    if (!serial)
        return std::nullopt;
    return SerialAnswer{*field, WholeNumberText(*serial)};
}

std::optional<QString> AskDiameter(MeterLine& line, MeterLink& link, int meter, int waitTicks)
{
    const std::optional<QString> field = AskMeter(line, link, DiameterRequest(AddressByteOf(meter)), meter, waitTicks);
    const std::optional<double> diameter = field ? StrictNumberOf(*field) : std::nullopt;
    if (!diameter)
        return std::nullopt;
    return WholeNumberText(*diameter);
}

QString AskArchiveState(MeterLine& line, MeterLink& link, int meter, int waitTicks)
{
    const std::optional<QString> state = AskMeter(line, link, ArchiveStateRequest(AddressByteOf(meter)), meter, waitTicks);
    if (!state)
        return NoArchiveText;
    return ParseStrictNumber(*state) == 0 ? WithArchiveText : QString();
}
