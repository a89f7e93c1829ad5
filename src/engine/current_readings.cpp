/*
 * Builds the request for one current reading and hands AskMeter's answer back unchanged.
 */
#include "current_readings.h"

#include "meter_ask.h"
#include "protocol/request_frames.h"

std::optional<QString> AskReading(MeterLine& line, MeterLink& link, int meter, int index, int waitTicks)
{
    return AskMeter(line, link, ReadingRequest(AddressByteOf(meter), index), meter, waitTicks);
}
