/*
 * Bounds an hour's water by pipe size: the diameter text becomes millimetres, and the table's flow
 * for that size is multiplied by Margin. Text that is not a whole number becomes 0, which in turn
 * gives no bound.
 */
#include "archive/pipe_limit.h"

#include <array>
#include <utility>

namespace {

// DN in mm and the nominal flow Q3 in m³/h of that size.
constexpr std::array<std::pair<int, double>, 19> NominalFlows{{
    {15, 2.5},   {20, 4},      {25, 6.3},    {32, 10},     {40, 16},    {50, 25},   {65, 40},
    {80, 63},    {100, 100},   {125, 160},   {150, 250},   {200, 400},  {250, 630}, {300, 1000},
    {400, 1600}, {500, 2500},  {600, 4000},  {800, 6300},  {1000, 10000},
}};

constexpr double Margin = 4;

} // namespace

double PipeLimitPerHour(int diameterMm)
{
    if (diameterMm <= 0)
        return 0;
    // The first match wins, so the sizes must stay in ascending order: 45 mm takes the row of 50
    // and gives 4 x 25 = 100.
    for (const auto& [size, flow] : NominalFlows) {
        if (diameterMm <= size)
            return Margin * flow;
    }
    return 0;
}

int DiameterMmOf(const QString& diameterText)
{
    bool ok = false;
    const int mm = diameterText.trimmed().toInt(&ok);
    return ok ? mm : 0;
}
