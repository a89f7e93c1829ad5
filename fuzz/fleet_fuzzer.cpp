// Fuzzes the fleet file, which the user writes by hand: whatever the bytes,
// the parser either refuses them with a message naming where, or gives
// meters a collector can use as they are.
//
// Input: the file's bytes, as they are.

#include "collect/fleet_file.h"

#include <QSet>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    Fleet fleet;
    try {
        fleet = ParseFleet(text, QStringLiteral("fleet.toml"));
    } catch (const FleetError& error) {
        if (error.problems().isEmpty() || error.message().isEmpty())
            __builtin_trap();
        for (const FleetProblem& problem : error.problems()) {
            if (problem.line < 0 || problem.what.isEmpty())
                __builtin_trap();
        }
        return 0;
    }
    if (fleet.meters.isEmpty())
        __builtin_trap();
    QSet<QString> names;
    QSet<QString> serials;
    for (const FleetMeter& meter : fleet.meters) {
        if (meter.name.isEmpty() || meter.name != meter.name.trimmed() || names.contains(meter.name))
            __builtin_trap();
        names.insert(meter.name);
        if (!meter.serial.isEmpty()) {
            if (meter.serial.size() > 8 || serials.contains(meter.serial))
                __builtin_trap();
            serials.insert(meter.serial);
        }
        if (meter.port.IsEmpty() || meter.address < 1 || meter.address > 31 || !(meter.forward || meter.reverse)
            || meter.link.Refusal() || meter.line < 1)
            __builtin_trap();
    }
    return 0;
}
