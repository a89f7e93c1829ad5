/*
 * Derives a flow from two counter readings, averages flow samples over time and expresses that
 * mean as a per cent of the counter's flow. FlowFromCounter and FlowMean work independently, and
 * CompareFlows brings their results together. Where a result cannot be formed the optional is
 * empty, and ComparisonText has its own wording for that.
 */
#include "watch/counter_flow.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double MsPerHour = 3600.0 * 1000.0;

QString Fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString DurationText(qint64 seconds)
{
    const QString minutesSeconds = QStringLiteral("%1:%2")
                                       .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                       .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return seconds >= 3600 ? QStringLiteral("%1:").arg(seconds / 3600) + minutesSeconds : minutesSeconds;
}

} // namespace

std::optional<CounterFlow> FlowFromCounter(const CounterReading& first, const CounterReading& last)
{
    const qint64 ms = first.at.msecsTo(last.at);
    if (ms <= 0)
        return std::nullopt;
    const double hours = double(ms) / MsPerHour;
    // For example, 0.5 m³ in 300 s with a step of 0.001 gives 6 ± 0.012 m³/h.
    return CounterFlow{(last.volume - first.volume) / hours, std::max(first.step, last.step) / hours, ms / 1000};
}

void FlowMean::Add(const QDateTime& at, double flow)
{
    if (first_) {
        const qint64 ms = last_.msecsTo(at);
        // Returning here keeps the last reading, so the next interval still starts from it.
        if (ms < 0)
            return; // a clock set back: the interval is not known
        // Flows of 2 and 4 taken 1000 ms apart add 3 * 1000.
        integral_ += (lastFlow_ + flow) / 2 * double(ms);
    } else {
        first_ = at;
    }
    last_ = at;
    lastFlow_ = flow;
}

std::optional<double> FlowMean::Mean() const
{
    if (!first_)
        return std::nullopt;
    const qint64 ms = first_->msecsTo(last_);
    // With no time elapsed there is nothing to divide by, so the latest flow stands in.
    return ms > 0 ? integral_ / double(ms) : lastFlow_;
}

std::optional<FlowComparison> CompareFlows(double meanFlow, const CounterFlow& counter)
{
    if (counter.flow == 0)
        return std::nullopt;
    const double percent = 100.0 * meanFlow / counter.flow;
    // The counter's relative uncertainty carries over: 100 % of 6 ± 0.012 is uncertain by 0.2.
    return FlowComparison{percent, std::abs(percent) * counter.uncertainty / std::abs(counter.flow)};
}

int DecimalsFor(double uncertainty)
{
    // The negated comparison also catches NaN. Otherwise 0.012 gives 3 decimals and 0.2 gives 2.
    if (!(uncertainty > 0) || !std::isfinite(uncertainty))
        return 3;
    // The margin keeps an exact power of ten (0.001) from rounding up a place.
    return std::clamp(int(std::ceil(-std::log10(uncertainty) - 1e-9)) + 1, 0, 6);
}

QString CounterFlowText(const CounterFlow& counter)
{
    const int decimals = DecimalsFor(counter.uncertainty);
    return QStringLiteral("%1 ± %2 м³/ч за %3")
        .arg(Fixed(counter.flow, decimals), Fixed(counter.uncertainty, decimals), DurationText(counter.seconds));
}

QString ComparisonText(double meanFlow, const std::optional<FlowComparison>& comparison)
{
    QString text = QStringLiteral("Q ср. %1 м³/ч").arg(Fixed(meanFlow, 3));
    if (!comparison)
        return text + QStringLiteral(": ΔV/Δt = 0, сравнить не с чем");
    const int decimals = std::min(DecimalsFor(comparison->uncertainty), 2);
    return text + QStringLiteral(": %1 ± %2 % от ΔV/Δt")
                      .arg(Fixed(comparison->percent, decimals), Fixed(comparison->uncertainty, decimals));
}
