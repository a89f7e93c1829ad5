#pragma once

#include "history/hours_view.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// The hours the history holds for one meter, from `from` to `to` (both
// included), both directions; raises QlmError when they cannot be had.
using MeterHoursSource = std::function<QList<HistoryHour>(HourPoint from, HourPoint to)>;

// The hours of the meter of a read in the window's history (the setting the
// journal uses): the meter it was kept under when the read came from the
// history, else the meter whose serial number shows as `serialBoxText`.
// Each call opens the history afresh; a meter the history does not know
// raises QlmError naming it.
MeterHoursSource HoursOfMeterInHistory(std::optional<std::int64_t> meterId, const QString& serialBoxText);
