#pragma once

#include "chart/consumption_figures.h"
#include "chart/consumption_overlay.h"

#include <QWidget>

#include <functional>
#include <optional>

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QPushButton;

// What the chart window shows of one finished read.
struct ChartRead {
    ConsumptionFigures figures;
    QString title;       // the window's title
    bool forward = true; // the direction the read asked for
    bool dayRead = true;  // a one-day read; a one-month read otherwise
    QString fileName;     // the name the picture is offered under
    ReadRecords records;  // where each of its records lies
    // The history's hours of the read's meter, both directions, for another
    // period laid over it; raises QlmError when there are none to be had.
    // Empty: the meter is not known (no serial number), nothing to lay over.
    std::function<QList<HistoryHour>(HourPoint from, HourPoint to)> meterHours;
};

// The consumption chart of a read: a bar per record row (its period volume),
// the operating time per period as a line on a second axis, and the line of
// figures below. Bars of a night without a stop of the flow are drawn in a
// warning colour; a record the meter gave nothing for is a hatched gap, or,
// where a later record's change covers it, a dotted share of that change.
// The same length of time from another period (the day or month before, a
// week or a year before) can be laid over it from the history, as a line of
// its bars' volumes, with a line saying how the two totals differ.
class ConsumptionChartWindow : public QWidget {
    Q_OBJECT
public:
    explicit ConsumptionChartWindow(QWidget* parent = nullptr);

    void ShowRead(const ChartRead& read);

    // Lays the other period over the read, or takes it away (none); the
    // choice stays for the reads shown after.
    void ShowOverlay(std::optional<OverlayPeriod> period);
    // The overlay drawn now; none when nothing is laid over or the history
    // could not give it.
    const std::optional<ConsumptionOverlay>& Overlay() const { return overlay_; }
    QLabel* OverlayLine() const { return overlayLine_; }
    QComboBox* OverlayChoice() const { return overlayChoice_; }

    QChart* Chart() const;
    QChartView* View() const { return view_; }

    // The chart as PNG bytes at twice the screen resolution, the line of
    // figures below it (and in the file's description); empty when the
    // picture could not be encoded.
    QByteArray ChartPng() const;

    // What hovering bar `bar` tells: for a dotted share, the change it is
    // part of; empty for any other bar.
    QString BarToolTip(int bar) const;

    // The names of the bar sets and of the time line.
    static const QString VolumeSetName;
    static const QString NightSetName;
    static const QString GapSetName;
    static const QString SpreadSetName;
    static const QString TimeSeriesName;
    // The other period's line: "предыдущий месяц, м³".
    static QString OverlaySeriesName(const QString& overlayName);

private:
    void SavePng();
    void Draw();
    void FillOverlayChoices();
    std::optional<OverlayPeriod> ChosenOverlay() const;

    QChartView* view_;
    QLabel* figures_;
    QLabel* overlayLine_;
    QComboBox* overlayChoice_;
    QPushButton* save_;
    QString fileName_;
    ChartRead read_;
    std::optional<ConsumptionOverlay> overlay_;
};
