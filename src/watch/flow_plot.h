#pragma once

#include <QChartView>
#include <QDateTime>

#include <optional>

class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

// Both flows of the watch over its last 10 minutes: the meter's own flow
// reading and ΔV/Δt from its forward counter.
class FlowPlot : public QChartView {
    Q_OBJECT
public:
    explicit FlowPlot(QWidget* parent = nullptr);

    void Clear();
    // A cycle's flows at `at`; either may be missing. Points older than 10
    // minutes before `at` leave the plot.
    void Add(const QDateTime& at, std::optional<double> meterFlow, std::optional<double> counterFlow);

    QLineSeries* MeterSeries() const { return meter_; }
    QLineSeries* CounterSeries() const { return counter_; }

    static constexpr qint64 SpanMs = 10 * 60 * 1000;

private:
    void Fit(const QDateTime& at);

    QLineSeries* meter_;
    QLineSeries* counter_;
    QDateTimeAxis* time_;
    QValueAxis* flow_;
};
