#pragma once

#include "chart/consumption_figures.h"

#include <QWidget>

class QChart;
class QChartView;
class QLabel;
class QPushButton;

// What the chart window shows of one finished read.
struct ChartRead {
    ConsumptionFigures figures;
    QString title;       // the window's title
    bool forward = true; // the direction the read asked for
    bool dayRead = true;  // a one-day read; a one-month read otherwise
    QString fileName;     // the name the picture is offered under
};

// The consumption chart of a read: a bar per record row (its period volume),
// the operating time per period as a line on a second axis, and the line of
// figures below. Bars of a night without a stop of the flow are drawn in a
// warning colour; a record the meter gave nothing for is a hatched gap.
class ConsumptionChartWindow : public QWidget {
    Q_OBJECT
public:
    explicit ConsumptionChartWindow(QWidget* parent = nullptr);

    void ShowRead(const ChartRead& read);

    QChart* Chart() const;
    QChartView* View() const { return view_; }

    // The chart as PNG bytes at twice the screen resolution, the line of
    // figures below it (and in the file's description); empty when the
    // picture could not be encoded.
    QByteArray ChartPng() const;

    // The names of the bar sets and of the time line.
    static const QString VolumeSetName;
    static const QString NightSetName;
    static const QString GapSetName;
    static const QString TimeSeriesName;

private:
    void SavePng();

    QChartView* view_;
    QLabel* figures_;
    QPushButton* save_;
    QString fileName_;
};
