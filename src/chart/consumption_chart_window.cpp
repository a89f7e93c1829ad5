/*
 * Draws one finished read as stacked volume bars with an operating-time line on a second axis, and
 * exports the picture as PNG. ShowRead() stores the read, refills the choice of periods and hands
 * over to ShowOverlay(), which settles the overlay and ends in Draw(). Draw() builds a whole new
 * chart from read_ and overlay_, so both must be set before it runs. The combo box is the one
 * place the chosen period is kept, which is how a choice outlives the read it was made for.
 * ChartPng() renders what the view shows at that moment, and SavePng() writes those bytes to the
 * path the user picks.
 */
#include "consumption_chart_window.h"

#include "qlm_error.h"
#include "save_dialog.h"
#include "save_file.h"

#include <QBuffer>
#include <QComboBox>
#include <QCursor>
#include <QSignalBlocker>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QValueAxis>

#include <algorithm>

// These names are also keys: Draw() finds legend entries by comparing marker labels with them, so
// two bar sets must not share a name.
const QString ConsumptionChartWindow::VolumeSetName = QStringLiteral("расход, м³");
const QString ConsumptionChartWindow::NightSetName = QStringLiteral("ночью без остановки");
const QString ConsumptionChartWindow::GapSetName = QStringLiteral("нет ответа");
const QString ConsumptionChartWindow::SpreadSetName = QStringLiteral("нет ответа, расход разнесён");
const QString ConsumptionChartWindow::TimeSeriesName = QStringLiteral("время работы, ч");

QString ConsumptionChartWindow::OverlaySeriesName(const QString& overlayName)
{
    return overlayName + QStringLiteral(", м³");
}

namespace {

const QColor VolumeColor(0x2a, 0x6f, 0xb8);
const QColor WarningColor(0xd9, 0x3a, 0x1e);
const QColor GapColor(0xb0, 0xb0, 0xb0);
const QColor TimeColor(0x2e, 0x8b, 0x3a);
const QColor OverlayColor(0xe0, 0x8a, 0x00);

// A value axis from zero (or below, for a negative period) to a little over
// the largest value.
QValueAxis* ValueAxis(const QString& title, double low, double high)
{
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    // Leaves a tenth of headroom: values from -2 to 10 give a range of -2.2 to 11, which
    // applyNiceNumbers() then widens to round ticks. With nothing above zero the top is 1, so the
    // range is never empty.
    high = high > 0 ? high * 1.1 : 1.0;
    axis->setRange(std::min(0.0, low * 1.1), high);
    axis->applyNiceNumbers();
    return axis;
}

} // namespace

ConsumptionChartWindow::ConsumptionChartWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ConsumptionChartWindow"));
    // An open chart never keeps the program running once its window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(900, 560);

    view_ = new QChartView(new QChart, this);
    view_->setObjectName(QStringLiteral("chartView"));
    view_->setRenderHint(QPainter::Antialiasing);
    figures_ = new QLabel(this);
    figures_->setObjectName(QStringLiteral("figures"));
    figures_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    save_ = new QPushButton(QStringLiteral("Сохранить PNG…"), this);
    save_->setObjectName(QStringLiteral("savePng"));
    connect(save_, &QPushButton::clicked, this, &ConsumptionChartWindow::SavePng);
    overlayChoice_ = new QComboBox(this);
    overlayChoice_->setObjectName(QStringLiteral("overlayChoice"));
    overlayChoice_->setToolTip(QStringLiteral("Тот же отрезок времени из другого периода, по журналу чтений"));
    // activated comes only from the user's own choice, so the setCurrentIndex() calls in
    // ShowOverlay() and FillOverlayChoices() do not come back here.
    connect(overlayChoice_, &QComboBox::activated, this, [this] { ShowOverlay(ChosenOverlay()); });
    overlayLine_ = new QLabel(this);
    overlayLine_->setObjectName(QStringLiteral("overlayLine"));
    overlayLine_->setWordWrap(true);
    overlayLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(figures_, 1);
    bottom->addWidget(save_);
    auto* overlay = new QHBoxLayout;
    overlay->addWidget(new QLabel(QStringLiteral("Наложить:"), this));
    overlay->addWidget(overlayChoice_);
    overlay->addWidget(overlayLine_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addLayout(bottom);
    layout->addLayout(overlay);
    // Until the first ShowRead() the list is that of a default ChartRead, a one-day read.
    FillOverlayChoices();
    // The view takes its size now, so a chart is laid out once, not again at show.
    layout->activate();
}

QChart* ConsumptionChartWindow::Chart() const
{
    return view_->chart();
}

void ConsumptionChartWindow::FillOverlayChoices()
{
    // Taken before clear(), which drops the current item and the choice with it.
    const std::optional<OverlayPeriod> chosen = ChosenOverlay();
    const QSignalBlocker blocker(overlayChoice_);
    overlayChoice_->clear();
    // The first item added to an empty box becomes current, so "ничего" stands unless the loop
    // finds the earlier choice among the periods offered for this kind of read.
    overlayChoice_->addItem(QStringLiteral("ничего"), -1);
    for (const OverlayPeriod period : OverlayChoices(read_.dayRead)) {
        overlayChoice_->addItem(OverlayName(period, read_.dayRead), int(period));
        if (chosen == period)
            overlayChoice_->setCurrentIndex(overlayChoice_->count() - 1);
    }
}

std::optional<OverlayPeriod> ConsumptionChartWindow::ChosenOverlay() const
{
    // An empty box has no current data, so toInt() reports failure and the answer is none, the
    // same as for the -1 of "ничего". This lets FillOverlayChoices() ask before it has added
    // anything.
    bool chosen = false;
    const int period = overlayChoice_->currentData().toInt(&chosen);
    return !chosen || period < 0 ? std::nullopt : std::optional<OverlayPeriod>(OverlayPeriod(period));
}

void ConsumptionChartWindow::ShowRead(const ChartRead& read)
{
    // Comes first, because FillOverlayChoices() and ShowOverlay() work from read_ and not from the
    // argument.
    read_ = read;
    setWindowTitle(read.title);
    fileName_ = read.fileName;
    figures_->setText(FiguresLine(read.figures));
    FillOverlayChoices();
    ShowOverlay(ChosenOverlay());
}

void ConsumptionChartWindow::ShowOverlay(std::optional<OverlayPeriod> period)
{
    {
        const QSignalBlocker blocker(overlayChoice_);
        // A period this read does not offer gives -1 from findData() and falls back to index 0,
        // "ничего".
        const int index = overlayChoice_->findData(period ? int(*period) : -1);
        overlayChoice_->setCurrentIndex(std::max(index, 0));
    }
    // The old overlay goes before a new one is tried, so a failed lookup cannot leave another
    // period's line on the chart.
    overlay_.reset();
    overlayLine_->clear();
    // Read back from the box, so what is drawn agrees with what the box shows, even where the
    // period asked for was not on offer.
    period = ChosenOverlay();
    // With fewer than two records nothing is laid over and the line of text stays empty, but the
    // choice remains in the box for the next read.
    if (period && read_.records.size() >= 2) {
        const QString name = OverlayName(*period, read_.dayRead);
        if (!read_.meterHours) {
            overlayLine_->setText(name + QStringLiteral(": счётчик этого чтения не опознан, в журнале его не найти"));
        } else {
            // A QlmError, such as a history that has no hours to give, becomes the text of the
            // overlay line; Draw() still runs and shows the read itself.
            try {
                const QList<HourPoint> hours = OverlayHours(read_.records, read_.dayRead, *period);
                const QList<HistoryHour> view = read_.meterHours(hours.first(), hours.last());
                overlay_ = ComputeOverlay(hours, view, !read_.forward, name);
                overlayLine_->setText(OverlayDifferenceText(read_.figures, *overlay_));
            } catch (const QlmError& error) {
                overlayLine_->setText(name + QStringLiteral(": ") + error.fullText());
            }
        }
    }
    Draw();
}

void ConsumptionChartWindow::Draw()
{
    const ChartRead& read = read_;
    const ConsumptionFigures& figures = read.figures;
    const bool warn = figures.night && figures.night->neverStopped;

    auto* chart = new QChart;
    // The title is shown as rich text, so the read's own title is escaped; a "<" in it would
    // otherwise be taken for markup.
    chart->setTitle(QStringLiteral("%1<br><small>%2</small>")
                        .arg(read.title.toHtmlEscaped(),
                             read.forward ? QStringLiteral("прямой") : QStringLiteral("обратный")));
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);

    QStringList labels;
    // Starting from 0 keeps the zero line in range. Bars without a value are skipped and do not
    // count as zero flow.
    double low = 0;
    double high = 0;
    double lowHours = 0;
    double highHours = 0;
    for (const ChartBar& bar : figures.bars) {
        labels.append(bar.label);
        if (bar.volume) {
            low = std::min(low, *bar.volume);
            high = std::max(high, *bar.volume);
        }
        if (bar.hours) {
            lowHours = std::min(lowHours, *bar.hours);
            highHours = std::max(highHours, *bar.hours);
        }
    }
    // The other period shares the volume axis, so its values widen the range too: with 5 m³ at
    // most in the read and 8 in the overlay, the axis is made for 8.
    if (overlay_) {
        for (const std::optional<double>& volume : overlay_->bars) {
            if (volume) {
                low = std::min(low, *volume);
                high = std::max(high, *volume);
            }
        }
    }
    auto* categories = new QBarCategoryAxis;
    categories->append(labels);
    // Thirty-odd DD-MM labels do not fit side by side.
    if (!read.figures.bars.isEmpty() && !read.dayRead)
        categories->setLabelsAngle(-90);
    QValueAxis* volumeAxis = ValueAxis(QStringLiteral("м³"), low, high);
    // The time axis is made for at least one hour, so a few minutes of work do not fill the whole
    // height.
    QValueAxis* hoursAxis = ValueAxis(QStringLiteral("ч"), lowHours, std::max(highHours, 1.0));
    // The axes must belong to the chart before any series is attached to them, and each series
    // must be added before its attachAxis().
    chart->addAxis(categories, Qt::AlignBottom);
    chart->addAxis(volumeAxis, Qt::AlignLeft);
    chart->addAxis(hoursAxis, Qt::AlignRight);

    // Each bar lies in one of the sets; the others hold 0 for it. A gap is a
    // hatched column over the whole height, so it never reads as no flow. A
    // share of a change across unanswered records is dotted, so it never
    // reads as that hour's own.
    auto* volumes = new QBarSet(VolumeSetName);
    auto* night = new QBarSet(NightSetName);
    auto* spread = new QBarSet(SpreadSetName);
    auto* gaps = new QBarSet(GapSetName);
    volumes->setColor(VolumeColor);
    night->setColor(WarningColor);
    spread->setBrush(QBrush(VolumeColor, Qt::Dense4Pattern));
    spread->setPen(QPen(VolumeColor));
    gaps->setBrush(QBrush(GapColor, Qt::BDiagPattern));
    gaps->setPen(QPen(GapColor));
    bool anyGap = false;
    bool anySpread = false;
    // Every set gets exactly one value per bar, zeros included. That keeps positions in step with
    // the categories and makes the index given by hovered the bar's own index in figures.bars.
    for (const ChartBar& bar : figures.bars) {
        anyGap = anyGap || !bar.volume;
        anySpread = anySpread || (bar.volume && bar.spread);
        const bool warning = warn && bar.nightHour;
        const bool shared = bar.volume && bar.spread;
        volumes->append(bar.volume && !warning && !shared ? *bar.volume : 0.0);
        night->append(warning ? *bar.volume : 0.0);
        spread->append(shared ? *bar.volume : 0.0);
        // Uses the axis maximum after rounding, so the volume axis has to be finished before the
        // sets are filled.
        gaps->append(bar.volume ? 0.0 : volumeAxis->max());
    }
    auto* bars = new QStackedBarSeries;
    bars->append(volumes);
    bars->append(night);
    bars->append(spread);
    bars->append(gaps);
    chart->addSeries(bars);
    bars->attachAxis(categories);
    bars->attachAxis(volumeAxis);
    connect(bars, &QStackedBarSeries::hovered, this, [this, spread](bool status, int index, QBarSet* set) {
        // Leaving a bar comes with status false, which gives an empty text and hides the tip; so
        // does hovering a bar of another set.
        const QString text = status && set == spread ? BarToolTip(index) : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(QCursor::pos(), text, view_);
    });

    // The time line breaks where a record gave no time: one series a
    // stretch. Shares of a time measured across unanswered records are a
    // dashed stretch of their own, joined to the solid points beside them.
    QList<QLineSeries*> stretches;
    const auto newStretch = [&stretches](bool shared) {
        auto* series = new QLineSeries;
        series->setName(TimeSeriesName);
        series->setPen(QPen(TimeColor, 2, shared ? Qt::DashLine : Qt::SolidLine));
        series->setPointsVisible(true);
        stretches.append(series);
        return series;
    };
    const QList<ChartBar>& all = figures.bars;
    QLineSeries* solid = nullptr;
    QLineSeries* dashed = nullptr;
    // At most one stretch is open at a time. Hours 1, 2, 3, 4, 5 with the 3 and 4 shared give a
    // solid line over bars 0 and 1, a dashed one over 1 to 4, and a new solid one from 4: the
    // dashed line borrows the point on either side. The x of a point is its bar's index, which is
    // where the category axis centres that bar.
    for (int i = 0; i < all.size(); ++i) {
        if (!all[i].hours) {
            // Both lines end here, so the next record with a time starts a new series and no line
            // crosses the gap.
            solid = dashed = nullptr;
            continue;
        }
        if (all[i].hoursSpread) {
            if (!dashed) {
                dashed = newStretch(true);
                if (i > 0 && all[i - 1].hours && !all[i - 1].hoursSpread)
                    dashed->append(i - 1, *all[i - 1].hours);
            }
            dashed->append(i, *all[i].hours);
            solid = nullptr;
        } else {
            if (dashed)
                dashed->append(i, *all[i].hours);
            dashed = nullptr;
            if (!solid)
                solid = newStretch(false);
            solid->append(i, *all[i].hours);
        }
    }
    for (QLineSeries* series : stretches) {
        chart->addSeries(series);
        series->attachAxis(categories);
        series->attachAxis(hoursAxis);
    }

    // The other period's volumes, a line that breaks where the history
    // lacks an end of a bar.
    QList<QLineSeries*> others;
    if (overlay_) {
        QLineSeries* other = nullptr;
        // Bars are paired by position, and the shorter of the two lists ends the line.
        for (int i = 0; i < overlay_->bars.size() && i < figures.bars.size(); ++i) {
            if (!overlay_->bars[i]) {
                other = nullptr;
                continue;
            }
            if (!other) {
                other = new QLineSeries;
                other->setName(OverlaySeriesName(overlay_->name));
                other->setPen(QPen(OverlayColor, 2, Qt::DashLine));
                other->setPointsVisible(true);
                others.append(other);
            }
            other->append(i, *overlay_->bars[i]);
        }
    }
    for (QLineSeries* series : others) {
        chart->addSeries(series);
        series->attachAxis(categories);
        series->attachAxis(volumeAxis);
    }

    // One legend entry a name; the night set only when it is drawn.
    const QList<QLegendMarker*> markers = chart->legend()->markers();
    // Markers exist only for series already added, so this follows the last addSeries(). Later
    // stretches of a broken line lose their entries and the first keeps its own; value(0) is null
    // when there is no stretch at all.
    for (QLegendMarker* marker : markers) {
        if (marker->series() != bars && marker->series() != stretches.value(0) && marker->series() != others.value(0))
            marker->setVisible(false);
        if ((marker->label() == NightSetName && !warn) || (marker->label() == GapSetName && !anyGap)
            || (marker->label() == SpreadSetName && !anySpread))
            marker->setVisible(false);
    }

    // setChart() hands the old chart back to the caller, so it is deleted here, after the view has
    // let go of it. Its series, sets and axes go with it, and no pointer to them may be kept
    // between draws.
    QChart* old = view_->chart();
    view_->setChart(chart);
    delete old;
}

QString ConsumptionChartWindow::BarToolTip(int bar) const
{
    return SpreadBarText(read_.figures, bar);
}

QByteArray ConsumptionChartWindow::ChartPng() const
{
    // The scene is drawn anew at the larger size, so lines and text stay
    // sharp; the figures go below it, wrapped to its width, as the window
    // shows them: the picture goes out alone, in a mail or a report.
    const qreal scale = 2 * view_->devicePixelRatioF();
    // The part of the scene visible in the view. At 900 by 400 on a screen of ratio 1 the scale is
    // 2 and the chart takes 1800 by 800 pixels.
    const QRectF shown = view_->mapToScene(view_->viewport()->rect()).boundingRect();
    const QSize chartSize = (shown.size() * scale).toSize();
    const QString figures = overlayLine_->text().isEmpty() ? figures_->text()
                                                           : figures_->text() + QLatin1Char('\n') + overlayLine_->text();
    // In pixels: an image has no screen's resolution to turn points into them.
    QFont font = figures_->font();
    font.setPixelSize(std::max(1, int(QFontInfo(figures_->font()).pixelSize() * scale)));
    const int margin = int(8 * scale);
    // The height of 0 is only a start: boundingRect() returns the height the wrapped text needs.
    // For an image 1800 wide with margins of 16, the text wraps at 1768.
    const QRect textArea(margin, 0, std::max(chartSize.width() - 2 * margin, 1), 0);
    const QRect textBox = QFontMetrics(font).boundingRect(textArea, Qt::TextWordWrap, figures);
    QImage image(chartSize.width(), chartSize.height() + textBox.height() + 2 * margin,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The painter lives only in this block, so painting has ended before the image is encoded.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        view_->scene()->render(&painter, QRectF(QPointF(0, 0), QSizeF(chartSize)), shown);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(margin, chartSize.height() + margin, textArea.width(), textBox.height()),
                         Qt::TextWordWrap, figures);
    }
    // Must precede save(), which writes the text into the PNG along with the pixels.
    image.setText(QStringLiteral("Description"), figures);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

void ConsumptionChartWindow::SavePng()
{
    const QString path = AskSaveFileName(this, QStringLiteral("Сохранить PNG"),
                                         fileName_.isEmpty() ? QStringLiteral("график.png") : fileName_,
                                         QStringLiteral("PNG (*.png)"), QStringLiteral("png"));
    if (path.isEmpty())
        return;
    try {
        // The picture is made before the file is touched, so one that cannot be encoded leaves a
        // file already at that path as it was.
        const QByteArray png = ChartPng();
        if (png.isEmpty())
            throw FileError(QStringLiteral("Не удалось сохранить файл \"%1\"").arg(QDir::toNativeSeparators(path)),
                            QStringLiteral("рисунок не закодирован в PNG"));
        SaveFileAtomically(path, png);
        // Reached only after a successful write, so a folder that could not take the file is not
        // remembered here.
        RememberSaveFolder(path);
    } catch (const QlmError& error) {
        QMessageBox::critical(this, windowTitle(), error.fullText());
    }
}
