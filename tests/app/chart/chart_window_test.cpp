// The consumption chart through the real window after reads of the simulated
// meter: its series against the table row for row, the menu item's states,
// the night warning, and the saved picture.

#include "consumption_chart_window.h"
#include "read_fixture.h"
#include "qlm_error.h"
#include "save_dialog.h"
#include "save_dialog_answer.h"
#include "save_file.h"
#include "archive/span_text.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QStackedBarSeries>

#include <map>

namespace {

// One bar as the chart draws it.
struct ShownBar {
    QString label;
    double volume = 0;  // the volume, night and spread sets together
    double night = 0;   // the warning set alone
    double spread = 0;  // the dotted share of a change across unanswered records
    double gap = 0;     // the hatched column of a record without a volume
    std::optional<double> hours;
    bool hoursDashed = false; // the time drawn only on a dashed stretch
};

QList<ShownBar> ShownBars(const QChart& chart)
{
    QList<ShownBar> bars;
    std::map<int, double> hours;
    std::map<int, bool> solid;
    for (QAbstractSeries* series : chart.series()) {
        if (auto* line = qobject_cast<QLineSeries*>(series)) {
            EXPECT_EQ(line->name(), ConsumptionChartWindow::TimeSeriesName);
            for (const QPointF& point : line->points()) {
                const int x = int(point.x());
                if (hours.count(x)) {
                    EXPECT_EQ(hours[x], point.y()) << x;
                }
                hours[x] = point.y();
                solid[x] = solid[x] || line->pen().style() == Qt::SolidLine;
            }
        }
    }
    const auto* stacked = [&]() -> QStackedBarSeries* {
        for (QAbstractSeries* series : chart.series())
            if (auto* found = qobject_cast<QStackedBarSeries*>(series))
                return found;
        return nullptr;
    }();
    if (!stacked)
        return bars;
    const QStringList labels = qobject_cast<QBarCategoryAxis*>(chart.axes(Qt::Horizontal).value(0))->categories();
    for (int i = 0; i < labels.size(); ++i) {
        ShownBar bar;
        bar.label = labels[i];
        for (QBarSet* set : stacked->barSets()) {
            if (set->label() == ConsumptionChartWindow::GapSetName)
                bar.gap = set->at(i);
            else
                bar.volume += set->at(i);
            if (set->label() == ConsumptionChartWindow::NightSetName)
                bar.night = set->at(i);
            if (set->label() == ConsumptionChartWindow::SpreadSetName)
                bar.spread = set->at(i);
        }
        if (hours.count(i)) {
            bar.hours = hours[i];
            bar.hoursDashed = !solid[i];
        }
        bars.append(bar);
    }
    return bars;
}

QBarSet* SetNamed(const QChart& chart, const QString& name)
{
    for (QAbstractSeries* series : chart.series())
        if (auto* stacked = qobject_cast<QStackedBarSeries*>(series))
            for (QBarSet* set : stacked->barSets())
                if (set->label() == name)
                    return set;
    return nullptr;
}

bool LegendShows(const QChart& chart, const QString& name)
{
    for (QLegendMarker* marker : chart.legend()->markers())
        if (marker->label() == name && marker->isVisible())
            return true;
    return false;
}

// "1.15" of the table is one hour and 15 minutes.
double TableHours(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    return parts.value(0).toInt() + parts.value(1).toInt() / 60.0;
}

class ChartWindowTest : public ReadFixture {
protected:
    void SetUp() override
    {
        ReadFixture::SetUp();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Folder() + QStringLiteral("/settings"));
    }

    QAction* ChartAction() const
    {
        return form_->StringGrid1->findChild<QAction*>(QStringLiteral("actionConsumptionChart"));
    }

    ConsumptionChartWindow* OpenChart()
    {
        QAction* action = ChartAction();
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        auto* window = form_->findChild<ConsumptionChartWindow*>();
        EXPECT_TRUE(window && window->isVisible());
        return window;
    }

    // Every record row of the table (2 to the last before the totals) is a
    // bar: its column 2 as the height, its column 5 as the time line, a gap
    // where the meter gave no volume or no time. A value measured across
    // records without one is shared evenly over their bars, dotted (dashed
    // for the time), as the read's figures say (no span here takes in the
    // slot of hour 24 read twice).
    void ExpectChartIsTheTable(const QChart& chart) const
    {
        const TStringGrid& grid = *form_->StringGrid1;
        const ReadRecords& records = form_->Shown.read.records;
        const QList<ShownBar> bars = ShownBars(chart);
        ASSERT_EQ(bars.size(), records.size() - 1);
        QList<std::optional<double>> volume(bars.size()), hours(bars.size());
        QList<int> volumeSpan(bars.size(), 0), timeSpan(bars.size(), 0);
        for (int k = 1; k < records.size(); ++k) {
            const ReadRecord& record = records[k];
            if (record.volume && record.volume->kind == FigureKind::Measured) {
                const int span = record.volume->span;
                const double change = QLocale::c().toDouble(SplitSpannedCell(grid.Cells(2, k + 1)).number);
                for (int b = k - span; b < k; ++b) {
                    volume[b] = change / span;
                    volumeSpan[b] = span;
                }
            }
            if (record.operatingTime && record.operatingTime->kind == FigureKind::Measured) {
                const int span = record.operatingTime->span;
                const double change = TableHours(SplitSpannedCell(grid.Cells(5, k + 1)).number);
                for (int b = k - span; b < k; ++b) {
                    hours[b] = change / span;
                    timeSpan[b] = span;
                }
            }
        }
        for (int b = 0; b < bars.size(); ++b) {
            SCOPED_TRACE(b);
            const ShownBar& bar = bars[b];
            EXPECT_EQ(bar.label, grid.Cells(0, b + 2).trimmed());
            if (volume[b]) {
                EXPECT_NEAR(bar.volume, *volume[b], 1e-9);
                EXPECT_EQ(bar.gap, 0.0);
                EXPECT_NEAR(bar.spread, volumeSpan[b] > 1 ? *volume[b] : 0.0, 1e-9);
            } else {
                EXPECT_EQ(bar.volume, 0.0);
                EXPECT_GT(bar.gap, 0.0);
            }
            ASSERT_EQ(bar.hours.has_value(), hours[b].has_value());
            if (hours[b]) {
                EXPECT_NEAR(*bar.hours, *hours[b], 1e-9);
                EXPECT_EQ(bar.hoursDashed, timeSpan[b] > 1);
            }
        }
    }

    QString FiguresText(const ConsumptionChartWindow& window) const
    {
        return window.findChild<QLabel*>(QStringLiteral("figures"))->text();
    }

    // The totals row's volume opens the line of figures.
    void ExpectFiguresOpenWithTheTotals(const ConsumptionChartWindow& window) const
    {
        const int totalsRow = int(form_->Shown.read.records.size()) + 1;
        EXPECT_TRUE(FiguresText(window).startsWith(QStringLiteral("Итого: ")
                                                   + form_->StringGrid1->Cells(2, totalsRow).trimmed()
                                                   + QStringLiteral(" м³")))
            << FiguresText(window).toStdString();
    }
};

} // namespace

TEST_F(ChartWindowTest, DayThenMonthReadShowTheTableRowForRowAndTheOpenChartFollows)
{
    TForm1& form = Start();
    EXPECT_FALSE(ChartAction()->isEnabled()); // no read yet
    // Hour 12 of the 14th (7020) gives no answer: its row is a gap.
    sim_->SetMissingRecords({7020});
    bool checkedDuringRead = false;
    sim_->OnRequest(MeterSim::ArchiveRequestOf(7015), [&] {
        EXPECT_FALSE(ChartAction()->isEnabled());
        checkedDuringRead = true;
    });
    Read(form.ButtonS, {2014, 10, 14}, 5);
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_TRUE(checkedDuringRead);

    ConsumptionChartWindow* window = OpenChart();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("График расхода № 12345, 05:59 14-10 – 04:59 15-10"));
    EXPECT_TRUE(window->Chart()->title().contains(QStringLiteral("прямой")));
    const QList<QAbstractAxis*> vertical = window->Chart()->axes(Qt::Vertical);
    ASSERT_EQ(vertical.size(), 2);
    EXPECT_EQ(vertical[0]->titleText(), QStringLiteral("м³"));
    EXPECT_EQ(vertical[1]->titleText(), QStringLiteral("ч"));
    ExpectChartIsTheTable(*window->Chart());
    const QList<ShownBar> dayBars = ShownBars(*window->Chart());
    ASSERT_EQ(dayBars.size(), 24);
    EXPECT_EQ(dayBars.first().label, QStringLiteral("1"));
    // Record 7 (hour 12) fills row 8, the seventh bar; record 8's change
    // covers it too.
    EXPECT_GT(dayBars[6].spread, 0.0);
    EXPECT_EQ(dayBars[6].spread, dayBars[7].spread);
    ExpectFiguresOpenWithTheTotals(*window);

    // A reverse month read while the chart is open: the window shows it once it ends.
    sim_->SetMissingRecords({});
    form.RadioButton2->setChecked(true);
    now_ = QDateTime(QDate(2015, 3, 10), QTime(12, 0));
    checkedDuringRead = false;
    sim_->OnRequest(MeterSim::ArchiveRequestOf(10 * 744 + 5 * 24), [&] {
        EXPECT_FALSE(ChartAction()->isEnabled());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("График расхода № 12345, 05:59 14-10 – 04:59 15-10"));
        checkedDuringRead = true;
    });
    Read(form.ButtonM, {2014, 11, 1}, 0);
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_TRUE(checkedDuringRead);
    EXPECT_TRUE(ChartAction()->isEnabled());
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("График расхода № 12345, 00:59 01-11 – 00:59 01-12"));
    EXPECT_TRUE(window->Chart()->title().contains(QStringLiteral("обратный")));
    ExpectChartIsTheTable(*window->Chart());
    const QList<ShownBar> monthBars = ShownBars(*window->Chart());
    ASSERT_EQ(monthBars.size(), 30);
    EXPECT_EQ(monthBars.first().label, QStringLiteral("01-11"));
    EXPECT_EQ(monthBars.last().label, QStringLiteral("30-11"));
    ExpectFiguresOpenWithTheTotals(*window);
    EXPECT_TRUE(FiguresText(*window).contains(QStringLiteral("среднее за сутки: ")));
    EXPECT_FALSE(FiguresText(*window).contains(QStringLiteral("ночной")));
}

TEST_F(ChartWindowTest, AMeterThatNeverStopsAtNightGetsTheWarningAndTheChartSavesAsPng)
{
    TForm1& form = Start();
    sim_->SetConstantFlow(true);
    Read(form.ButtonS, {2014, 10, 14}, 0);
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();

    ConsumptionChartWindow* window = OpenChart();
    ASSERT_TRUE(window);
    ExpectChartIsTheTable(*window->Chart());
    EXPECT_TRUE(FiguresText(*window).endsWith(QStringLiteral("; расход не прекращался ночью")))
        << FiguresText(*window).toStdString();
    // Hours 0 to 6 are the night: their bars, and only theirs, in the warning colour.
    const QList<ShownBar> bars = ShownBars(*window->Chart());
    ASSERT_EQ(bars.size(), 24);
    for (int i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(i);
        if (i < 6)
            EXPECT_EQ(bars[i].night, bars[i].volume);
        else
            EXPECT_EQ(bars[i].night, 0.0);
        EXPECT_GT(bars[i].volume, 0.0);
    }

    // The night hour is named as the table names it, by its records.
    const QStringList parts = FiguresText(*window).split(QStringLiteral("; "));
    const QStringList night = parts.filter(QStringLiteral("ночной минимум: "));
    ASSERT_EQ(night.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("в 0[0-5]:59–0[1-6]:59$")).match(night.first()).hasMatch())
        << night.first().toStdString();

    // "Сохранить PNG…" through the save dialog, offered in the folder used
    // last under the read's own name.
    RememberSaveFolder(Folder() + QStringLiteral("/earlier.csv"));
    const QString path = Folder() + QStringLiteral("/chart.png");
    OfferedSave offered;
    {
        SaveDialogAnswer answer(path);
        window->findChild<QPushButton*>(QStringLiteral("savePng"))->click();
        offered = answer.Offered();
    }
    EXPECT_EQ(offered.name, QStringLiteral("QLM_12345_2014-10-14T00_chart.png"));
    EXPECT_EQ(offered.folder, Folder());
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    // The chart at twice its size, and the line of figures below it: the
    // warning goes out with the picture.
    const QSize chart = window->View()->size() * 2;
    EXPECT_EQ(image.width(), chart.width());
    ASSERT_GT(image.height(), chart.height());
    EXPECT_EQ(image.text(QStringLiteral("Description")), FiguresText(*window));
    int inked = 0;
    for (int y = chart.height(); y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(inked, 100);
    EXPECT_EQ(LastSaveFolder(), Folder());
}

TEST_F(ChartWindowTest, AnUnansweredNightHourIsSharedWithTheNextDottedAndLeftOutOfTheNightCheck)
{
    TForm1& form = Start();
    sim_->SetConstantFlow(true);
    sim_->SetMissingRecords({7013}); // hour 5 of 14 October
    Read(form.ButtonS, {2014, 10, 14}, 0);
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();

    ConsumptionChartWindow* window = OpenChart();
    ASSERT_TRUE(window);
    const QChart& chart = *window->Chart();
    ExpectChartIsTheTable(chart);
    // Record 5 (hour 5) and record 6 share hour 6's change: bars 4 and 5,
    // night hours both, and neither drawn as a night hour that flowed.
    const QList<ShownBar> bars = ShownBars(chart);
    ASSERT_EQ(bars.size(), 24);
    for (int i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(i);
        const bool shared = i == 4 || i == 5;
        EXPECT_EQ(bars[i].spread > 0, shared);
        EXPECT_EQ(bars[i].hoursDashed, shared);
        EXPECT_EQ(bars[i].night, i < 4 ? bars[i].volume : 0.0);
    }
    EXPECT_DOUBLE_EQ(bars[4].spread, bars[5].spread);

    // Dotted, unlike a bar of its own, and named in the legend; hovering
    // says what the share is of.
    const QBarSet* spread = SetNamed(chart, ConsumptionChartWindow::SpreadSetName);
    const QBarSet* own = SetNamed(chart, ConsumptionChartWindow::VolumeSetName);
    ASSERT_TRUE(spread && own);
    EXPECT_EQ(spread->brush().style(), Qt::Dense4Pattern);
    EXPECT_EQ(own->brush().style(), Qt::SolidPattern);
    EXPECT_TRUE(LegendShows(chart, ConsumptionChartWindow::SpreadSetName));
    EXPECT_FALSE(LegendShows(chart, ConsumptionChartWindow::GapSetName));
    const double change = QLocale::c().toDouble(SplitSpannedCell(form.StringGrid1->Cells(2, 7)).number);
    EXPECT_EQ(window->BarToolTip(4), QStringLiteral("%1 м³ — доля от %2 м³ за 2 ч с 04:59 по 06:59: между ними QLM "
                                                    "не дал показаний")
                                         .arg(change / 2, 0, 'f', 3)
                                         .arg(change, 0, 'f', 3));
    EXPECT_EQ(window->BarToolTip(5), window->BarToolTip(4));
    EXPECT_EQ(window->BarToolTip(3), QString());

    // The figures leave the two hours out and say so; the night check goes
    // by the four night hours of their own.
    const QString figures = FiguresText(*window);
    EXPECT_TRUE(figures.contains(QStringLiteral("), без 2 ч с разнесённым расходом; ночной минимум: ")))
        << figures.toStdString();
    EXPECT_TRUE(figures.endsWith(QStringLiteral("; расход не прекращался ночью; ночных ч без оценки: 2 из 6")))
        << figures.toStdString();
}

TEST_F(ChartWindowTest, AMeterSilentFromHour2ShowsGapsAndSaysItsTotalsAreIncomplete)
{
    TForm1& form = Start();
    sim_->OnRequest(MeterSim::ArchiveRequestOf(7010), [this] { sim_->SetSilent(true); });
    form.RadioButton2->click();
    Read(form.ButtonS, {2014, 10, 14}, 0);
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    form.RadioButton1->click(); // chosen after the read: the chart keeps the read's direction

    ConsumptionChartWindow* window = OpenChart();
    ASSERT_TRUE(window);
    ExpectChartIsTheTable(*window->Chart());
    EXPECT_TRUE(window->Chart()->title().contains(QStringLiteral("обратный")));
    const QList<ShownBar> bars = ShownBars(*window->Chart());
    ASSERT_EQ(bars.size(), 24);
    EXPECT_EQ(bars[0].gap, 0.0);
    for (int i = 1; i < 24; ++i)
        EXPECT_GT(bars[i].gap, 0.0) << i;
    EXPECT_TRUE(FiguresText(*window).startsWith(QStringLiteral("Итого: ") + form.StringGrid1->Cells(2, 26).trimmed()
                                                + QStringLiteral(" м³ (неполные: QLM не ответил на 23 из 25 записей)")))
        << FiguresText(*window).toStdString();

    SaveDialogAnswer answer{QString()};
    window->findChild<QPushButton*>(QStringLiteral("savePng"))->click();
    EXPECT_EQ(answer.Offered().name, QStringLiteral("QLM_12345_2014-10-14T00_reverse_chart.png"));
}

TEST_F(ChartWindowTest, AReadThatAnErrorEndsBeforeItsTotalsOffersNoChart)
{
    TForm1& form = Start();
    // The line vanishes under the read at its third record.
    sim_->OnRequest(MeterSim::ArchiveRequestOf(7010), [&] { sim_->ClosePeer(); });
    Read(form.ButtonS, {2014, 10, 14}, 0);
    EXPECT_FALSE(errors_.isEmpty());
    EXPECT_FALSE(form.Gate().Held());
    EXPECT_FALSE(ChartAction()->isEnabled());
}

TEST_F(ChartWindowTest, AFailedSaveNamesTheFileAndTheReasonAndLeavesNoFile)
{
    // A folder where the file should go.
    const QString path = Folder() + QStringLiteral("/taken.png");
    ASSERT_TRUE(QDir(Folder()).mkdir(QStringLiteral("taken.png")));
    try {
        SaveFileAtomically(path, QByteArray("\x89PNG", 4));
        ADD_FAILURE() << "a folder in the file's place was written over";
    } catch (const FileError& error) {
        EXPECT_TRUE(error.fullText().contains(path)) << error.fullText().toStdString();
        EXPECT_FALSE(error.detail().isEmpty()) << error.fullText().toStdString();
    }
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files).size(), 0);

    const QString written = Folder() + QStringLiteral("/ok.png");
    SaveFileAtomically(written, QByteArray("\x89PNG", 4));
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\x89PNG", 4));
}
