#include "meter_identity.h"

#include "meter_ask.h"
#include "meter_link.h"
#include "number_text.h"
#include "protocol/field_parse.h"
#include "scope_guard.h"

#include <cmath>
#include <exception>

QString WholeNumberText(double value)
{
    double rounded = std::round(value);
    if (rounded == 0)
        rounded = 0; // no "-0"
    return FormatFixed(rounded, 5, 0);
}

MeterIdentity IdentifyMeter(MeterLine& line, MeterLink& link, int meter, int waitTicks)
{
    MeterIdentity identity;
    link.BeginIdentify();
    const int errorsBefore = std::uncaught_exceptions();
    ScopeExit identified([&] {
        if (std::uncaught_exceptions() > errorsBefore)
            link.BreakOffIdentify();
        else
            link.EndIdentify(identity.Identified());
    });

    const std::optional<QString> serialField = AskMeter(line, link, SerialNumberRequest(AddressByteOf(meter)), meter,
                                                        waitTicks);
    // A field that is no number tells nothing of the meter: no answer.
    const std::optional<double> serial = serialField ? StrictNumberOf(*serialField) : std::nullopt;
    if (!serial)
        return identity;
    identity.serialAnswer = *serialField;
    identity.serialText = WholeNumberText(*serial);

    const std::optional<QString> diameterField = AskMeter(line, link, DiameterRequest(AddressByteOf(meter)), meter,
                                                          waitTicks);
    if (const std::optional<double> diameter = diameterField ? StrictNumberOf(*diameterField) : std::nullopt)
        identity.diameterText = WholeNumberText(*diameter);

    const std::optional<QString> state = AskMeter(line, link, ArchiveStateRequest(AddressByteOf(meter)), meter,
                                                  waitTicks);
    if (!state)
        identity.archiveText = NoArchiveText;
    else if (ParseStrictNumber(*state) == 0)
        identity.archiveText = WithArchiveText;
    return identity;
}
