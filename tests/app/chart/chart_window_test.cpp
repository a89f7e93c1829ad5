// The consumption chart through the real window after reads of the simulated
// meter: its series against the table row for row, the menu item's states,
// the night warning, and the saved picture.

#include "consumption_chart_window.h"
#include "read_fixture.h"
#include "qlm_error.h"
#include "save_dialog.h"
#include "save_dialog_answer.h"
#include "save_file.h"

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
    double volume = 0;  // the volume and night sets together
    double night = 0;   // the warning set alone
    double gap = 0;     // the hatched column of a record without a volume
    std::optional<double> hours;
};

QList<ShownBar> ShownBars(const QChart& chart)
{
    QList<ShownBar> bars;
    std::map<int, double> hours;
    for (QAbstractSeries* series : chart.series()) {
        if (auto* line = qobject_cast<QLineSeries*>(series)) {
            EXPECT_EQ(line->name(), ConsumptionChartWindow::TimeSeriesName);
            for (const QPointF& point : line->points())
                hours[int(point.x())] = point.y();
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
        }
        if (hours.count(i))
            bar.hours = hours[i];
        bars.append(bar);
    }
    return bars;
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
    // where the meter gave no volume or no time.
    void ExpectChartIsTheTable(const QChart& chart) const
    {
        const TStringGrid& grid = *form_->StringGrid1;
        const ReadRecords& records = form_->Shown.read.records;
        const QList<ShownBar> bars = ShownBars(chart);
        ASSERT_EQ(bars.size(), records.size() - 1);
        for (int row = 2; row <= records.size(); ++row) {
            SCOPED_TRACE(row);
            const ShownBar& bar = bars[row - 2];
            const ReadRecord& record = records[row - 1];
            EXPECT_EQ(bar.label, grid.Cells(0, row).trimmed());
            if (record.volumeAnswered) {
                EXPECT_DOUBLE_EQ(bar.volume, QLocale::c().toDouble(grid.Cells(2, row).trimmed()));
                EXPECT_EQ(bar.gap, 0.0);
            } else {
                EXPECT_EQ(bar.volume, 0.0);
                EXPECT_GT(bar.gap, 0.0);
            }
            if (record.timeAnswered) {
                ASSERT_TRUE(bar.hours);
                EXPECT_NEAR(*bar.hours, TableHours(grid.Cells(5, row)), 1e-9);
            } else {
                EXPECT_FALSE(bar.hours);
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
    EXPECT_GT(dayBars[6].gap, 0.0); // record 7 (hour 12) fills row 8, the seventh bar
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
    EXPECT_EQ(offered.name, QStringLiteral("QLM_12345_2014-10-14_chart.png"));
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
    EXPECT_EQ(answer.Offered().name, QStringLiteral("QLM_12345_2014-10-14_reverse_chart.png"));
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
