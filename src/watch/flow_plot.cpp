#include "flow_plot.h"

#include <QChart>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>

namespace {

void DropBefore(QLineSeries* series, qreal x)
{
    int old = 0;
    while (old < series->count() && series->at(old).x() < x)
        ++old;
    if (old > 0)
        series->removePoints(0, old);
}

} // namespace

// The chart goes to the view at construction: a view made without one makes
// its own, which a later setChart would leave behind undeleted.
FlowPlot::FlowPlot(QWidget* parent) : QChartView(new QChart, parent)
{
    QChart* chart = this->chart();
    meter_ = new QLineSeries;
    meter_->setName(QStringLiteral("Q счетчика, м³/ч"));
    counter_ = new QLineSeries;
    counter_->setName(QStringLiteral("ΔV/Δt, м³/ч"));
    chart->addSeries(meter_);
    chart->addSeries(counter_);
    time_ = new QDateTimeAxis;
    time_->setFormat(QStringLiteral("HH:mm:ss"));
    time_->setTickCount(6);
    flow_ = new QValueAxis;
    flow_->setTitleText(QStringLiteral("м³/ч"));
    chart->addAxis(time_, Qt::AlignBottom);
    chart->addAxis(flow_, Qt::AlignLeft);
    for (QLineSeries* series : {meter_, counter_}) {
        series->attachAxis(time_);
        series->attachAxis(flow_);
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
    setRenderHint(QPainter::Antialiasing);
    setMinimumHeight(220);
}

void FlowPlot::Clear()
{
    meter_->clear();
    counter_->clear();
}

void FlowPlot::Add(const QDateTime& at, std::optional<double> meterFlow, std::optional<double> counterFlow)
{
    const qreal x = qreal(at.toMSecsSinceEpoch());
    if (meterFlow)
        meter_->append(x, *meterFlow);
    if (counterFlow)
        counter_->append(x, *counterFlow);
    for (QLineSeries* series : {meter_, counter_})
        DropBefore(series, x - qreal(SpanMs));
    Fit(at);
}

void FlowPlot::Fit(const QDateTime& at)
{
    qreal low = 0;
    qreal high = 0;
    qreal first = qreal(at.toMSecsSinceEpoch());
    for (QLineSeries* series : {meter_, counter_}) {
        for (const QPointF& point : series->points()) {
            low = std::min(low, point.y());
            high = std::max(high, point.y());
            first = std::min(first, point.x());
        }
    }
    // A still meter (both flows 0) still gets a scale.
    if (high - low <= 0)
        high = low + 1;
    flow_->setRange(low, high + (high - low) * 0.1);
    // At least a minute wide, so the first points do not fill the width.
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(qint64(first));
    time_->setRange(std::min(start, at.addSecs(-60)), at);
}
