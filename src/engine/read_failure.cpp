/*
 * Picks a failure's fixed text through one switch, taking the wording for an unconnected modem and
 * a silent meter from LinkReachText.
 */
#include "read_failure.h"

#include "link_state.h"
#include "protocol/modem_call.h"
#include "protocol/exchange_tries.h"

QString ReadFailureText(ReadFailure failure)
{
    switch (failure) {
    case ReadFailure::ModemNotConnected:
        return LinkReachText(LinkReach::ModemNotConnected);
    case ReadFailure::MeterSilent:
        return LinkReachText(LinkReach::MeterSilent);
    case ReadFailure::LineNoisy:
        return LineNoiseMessage();
    case ReadFailure::CallLost:
        return CallLostText;
    case ReadFailure::OtherMeter:
        return OtherMeterText;
    case ReadFailure::None:
    case ReadFailure::LinkRefused:
    case ReadFailure::PortFailed:
    case ReadFailure::LineLost:
    case ReadFailure::Fault:
    case ReadFailure::DialCancelled:
        return {};
    }
    // Reached only by a value outside the enumeration, since the switch lists every member.
    return {};
}
