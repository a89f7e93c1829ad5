/*
 * Builds a function that opens the history each time it is called, settles which meter is meant
 * and returns that meter's hours. Nothing is opened or checked when the function is built, so
 * errors appear at the call.
 */
#include "meter_hours_source.h"

#include "history/kept_read_table.h"
#include "history_setting.h"
#include "history_store.h"
#include "qlm_error.h"

namespace {

// The meter of a serial number as the window shows it: kept as the meter
// answered it, which may read differently ("020017", "20017.0").
std::optional<std::int64_t> MeterOfSerial(HistoryStore& store, const QString& serialBoxText)
{
    if (const std::optional<HistoryMeter> meter = store.MeterBySerial(serialBoxText.trimmed()))
        return meter->id;
    // Reached only when the direct lookup misses: compares serials as the box shows them. Meters
    // without a serial are skipped, and the first match wins.
    for (const HistoryMeter& meter : store.Meters())
        if (!meter.serial.isEmpty() && SerialBoxTextOf(meter.serial) == serialBoxText)
            return meter.id;
    return std::nullopt;
}

} // namespace

MeterHoursSource HoursOfMeterInHistory(std::optional<std::int64_t> meterId, const QString& serialBoxText)
{
    // Captured by value, because the function may run after the caller's arguments are gone.
    return [meterId, serialBoxText](HourPoint from, HourPoint to) {
        HistoryStore store(HistoryLocationSetting(), HistoryStore::Options{HistoryTimeoutSetting() * 1000});
        const std::optional<std::int64_t> meter = meterId ? meterId : MeterOfSerial(store, serialBoxText);
        if (!meter)
            throw QlmError(QStringLiteral("В журнале чтений нет счётчика № %1").arg(serialBoxText.trimmed()));
        return store.Hours(*meter, from, to).hours;
    };
}
