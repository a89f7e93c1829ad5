/*
 * Joins one line exchange to the search for its reply field.
 */
#include "meter_ask.h"

#include "meter_line.h"
#include "meter_link.h"
#include "protocol/reply_field.h"

std::optional<QString> AskMeter(MeterLine& line, MeterLink& link, const MeterRequest& request, int meter,
                                int waitTicks)
{
    const LineReply reply = line.Exchange(request.bytes, meter, request.need, waitTicks);
    const auto match = FindReplyField(reply.bytes, meter, request.need);
    // Silence is reported too, before the early return; an exchange that raises skips this.
    link.MeterAnswered(match.has_value());
    if (!match)
        return std::nullopt;
    return match->text;
}
