#pragma once

#include "watch/counter_flow.h"
#include "watch/watched_readings.h"

#include <QHash>
#include <QWidget>

#include <optional>

class FlowPlot;
class QLabel;
class QPushButton;

// The watch's window: the five current readings side by side, each with its
// name, unit and the time of its last answer; ΔV/Δt from the forward counter
// and the meter's mean flow against it; the modem call; a plot of both
// flows. It only shows; LiveWatch runs the watch.
class WatchWindow : public QWidget {
    Q_OBJECT
public:
    explicit WatchWindow(QWidget* parent = nullptr);

    void Clear();
    void ShowReading(int index, const WatchedReading& reading);
    void ShowFlows(const std::optional<CounterFlow>& counter, const std::optional<double>& meanFlow,
                   const std::optional<FlowComparison>& comparison);
    void ShowCall(const QString& text);
    void ShowStatus(const QString& text);
    // "Стоп" while the watch runs, "Пуск" when it does not; a log can be
    // started only while it runs.
    void ShowRunning(bool running);
    // The file being logged to; empty when none is.
    void ShowLog(const QString& path);

    FlowPlot* Plot() const { return plot_; }

signals:
    void StartStopPressed();
    void LogPressed();
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Row {
        QLabel* value;
        QLabel* time;
        QLabel* note;
    };
    QHash<int, Row> rows_;
    QLabel* counterFlow_;
    QLabel* comparison_;
    QLabel* call_;
    QLabel* status_;
    QLabel* log_;
    QPushButton* startStop_;
    QPushButton* logButton_;
    FlowPlot* plot_;
    bool running_ = false;
    bool logging_ = false;
};
