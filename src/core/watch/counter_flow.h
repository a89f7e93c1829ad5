#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The flow a meter's own forward counter gives over a time, to check the
// meter's flow reading against (a bucket test).

// The forward counter as read at a moment.
struct CounterReading {
    QDateTime at;
    double volume; // m³
    double step;   // what the counter's last digit is worth, m³
};

struct CounterFlow {
    double flow;        // ΔV/Δt, m³/h
    double uncertainty; // ± m³/h
    qint64 seconds;     // Δt, whole seconds
};

// ΔV/Δt between two readings of the counter. A shown counter lies up to one
// last digit from the true volume, so ΔV is known to ± the larger of the
// two readings' steps; the uncertainty is that over Δt. Nothing when no
// time has passed between them.
std::optional<CounterFlow> FlowFromCounter(const CounterReading& first, const CounterReading& last);

// The mean over time of a flow read at moments: each interval between two
// readings counts with the mean of its ends (trapezoids), so uneven cycles
// weigh as long as they lasted.
class FlowMean {
public:
    void Add(const QDateTime& at, double flow);
    // The mean so far; a single reading is its own mean; nothing before it.
    std::optional<double> Mean() const;

private:
    std::optional<QDateTime> first_;
    QDateTime last_;
    double lastFlow_ = 0;
    double integral_ = 0; // m³/h times milliseconds
};

// The meter's mean flow as a per cent of ΔV/Δt, with the uncertainty that
// ΔV/Δt's gives it. Nothing when ΔV/Δt is 0 (no water moved).
struct FlowComparison {
    double percent;
    double uncertainty;
};
std::optional<FlowComparison> CompareFlows(double meanFlow, const CounterFlow& counter);

// How many decimals a value with this uncertainty is shown with: enough for
// two digits of the uncertainty, 0 to 6.
int DecimalsFor(double uncertainty);

// "1.234 ± 0.012 м³/ч за 05:00" (minutes and seconds of Δt; hours too from
// an hour on).
QString CounterFlowText(const CounterFlow& counter);
// "100.4 ± 1.0 % от ΔV/Δt" after the mean: "Q ср. 1.234 м³/ч: ...".
QString ComparisonText(double meanFlow, const std::optional<FlowComparison>& comparison);
