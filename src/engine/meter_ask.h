#pragma once

#include "protocol/request_frames.h"

#include <QString>

#include <optional>

class MeterLine;
class MeterLink;

// One request to the meter numbered `meter` and the field of its answer:
// the 8 characters after its address byte, found among the bytes of this
// exchange alone; none when the answer stayed out after its tries. The link
// learns whether the meter answered (a modem call that carries a read).
std::optional<QString> AskMeter(MeterLine& line, MeterLink& link, const MeterRequest& request, int meter,
                                int waitTicks);
