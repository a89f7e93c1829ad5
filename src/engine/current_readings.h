#pragma once

#include "protocol/current_reading_texts.h"

#include <QString>

#include <optional>

class MeterLine;
class MeterLink;

// Asks the meter numbered `meter` for reading `index`: its field as the
// meter answered it, none when the answer stayed out.
std::optional<QString> AskReading(MeterLine& line, MeterLink& link, int meter, int index, int waitTicks);
