// The consumption chart of a read from the simulated meter with another
// period laid over it from the history: the other day's volumes bar for bar,
// the difference of the totals, the hours the history lacks, and a history
// that cannot be opened.

#include "consumption_chart_window.h"
#include "history_setting.h"
#include "journal_fixture.h"
#include "model_reads.h"

#include <QComboBox>
#include <QLabel>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>

#include <map>

namespace {

class ChartOverlayTest : public JournalFixture {
protected:
    ConsumptionChartWindow* OpenChart()
    {
        form_->StringGrid1->findChild<QAction*>(QStringLiteral("actionConsumptionChart"))->trigger();
        return form_->findChild<ConsumptionChartWindow*>();
    }

    // A choice from the window's list, as the user makes it.
    static void Choose(ConsumptionChartWindow& window, const QString& text)
    {
        QComboBox* choice = window.OverlayChoice();
        const int index = choice->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        choice->setCurrentIndex(index);
        emit choice->activated(index);
    }

    // The points of the other period's line, bar by bar.
    static std::map<int, double> OverlayPoints(const ConsumptionChartWindow& window, const QString& name)
    {
        std::map<int, double> points;
        for (QAbstractSeries* series : window.Chart()->series())
            if (auto* line = qobject_cast<QLineSeries*>(series); line && line->name() == name)
                for (const QPointF& point : line->points())
                    points[int(point.x())] = point.y();
        return points;
    }

    // The meter's accumulated forward volume at an hour, as the model keeps it.
    double ModelVolume(QDate date, int hour) const
    {
        return double(sim_->Model().VolumeMilli(ModelIndexOf(date, hour), true)) / 1000.0;
    }
};

TEST_F(ChartOverlayTest, ThePreviousDayFromTheHistoryIsLaidOverBarForBarWithTheDifferenceOfTheTotals)
{
    TForm1& form = Start();
    form.Timer_error->setInterval(1);
    // The day before, kept by an earlier read whose hour 5 went unanswered.
    const QDate before(2014, 10, 13);
    ModelReadPlan plan;
    plan.serial = QStringLiteral("12345");
    plan.start = before;
    plan.unanswered = {5};
    Keep(ModelRead(sim_->Model(), plan));

    Read(form.ButtonS, {2014, 10, 14}, 0);
    ASSERT_EQ(errors_, QStringList());
    ConsumptionChartWindow* window = OpenChart();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->OverlayChoice()->currentText(), QStringLiteral("ничего"));
    EXPECT_TRUE(window->OverlayLine()->text().isEmpty());

    Choose(*window, QStringLiteral("предыдущие сутки"));
    ASSERT_TRUE(window->Overlay());
    const std::map<int, double> points = OverlayPoints(*window, QStringLiteral("предыдущие сутки, м³"));
    // Bar i runs from hour i to hour i + 1; hour 5 is missing, so bars 4 and 5 are.
    ASSERT_EQ(points.size(), 22u);
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        if (i == 4 || i == 5) {
            EXPECT_EQ(points.count(i), 0u);
            continue;
        }
        ASSERT_EQ(points.count(i), 1u);
        EXPECT_NEAR(points.at(i), ModelVolume(before, i + 1) - ModelVolume(before, i), 1e-9);
    }
    const double other = ModelVolume(before, 24) - ModelVolume(before, 0);
    const QString read = form.StringGrid1->Cells(2, 26).trimmed();
    const double difference = read.toDouble() - other;
    ASSERT_GT(other, 0);
    const QString expected =
        QStringLiteral("предыдущие сутки (с 13.10.2014): %1 м³, это чтение %2 м³: %3 на %4 м³ (%5%6 %). "
                       "В журнале нет 1 ч: 13.10.2014 05:59")
            .arg(QString::number(other, 'f', 3), read, difference > 0 ? QStringLiteral("больше") : QStringLiteral("меньше"),
                 QString::number(std::abs(difference), 'f', 3), difference > 0 ? QStringLiteral("+") : QStringLiteral("-"),
                 QString::number(std::abs(difference) / other * 100, 'f', 1));
    EXPECT_EQ(window->OverlayLine()->text(), expected);

    // A year before the history holds nothing: no difference, and why.
    Choose(*window, QStringLiteral("сутки годом раньше"));
    EXPECT_TRUE(OverlayPoints(*window, QStringLiteral("сутки годом раньше, м³")).empty());
    EXPECT_EQ(window->OverlayLine()->text(),
              QStringLiteral("сутки годом раньше (с 14.10.2013): в журнале нет начала или конца периода, разница не "
                             "посчитана. В журнале нет 25 ч: 14.10.2013 00:59\u201315.10.2013 00:59"));

    // Nothing laid over: the read alone.
    Choose(*window, QStringLiteral("ничего"));
    EXPECT_FALSE(window->Overlay());
    EXPECT_TRUE(window->OverlayLine()->text().isEmpty());
    EXPECT_EQ(errors_, QStringList());
}

TEST_F(ChartOverlayTest, TheChoiceStaysForTheNextReadAndAHistoryThatCannotBeOpenedIsSaid)
{
    TForm1& form = Start();
    form.Timer_error->setInterval(1);
    Read(form.ButtonS, {2014, 10, 14}, 0);
    ConsumptionChartWindow* window = OpenChart();
    ASSERT_TRUE(window);
    Choose(*window, QStringLiteral("сутки неделей раньше"));
    // The history holds only this read of the meter (kept as it ended): the
    // week before is missing whole.
    EXPECT_EQ(window->OverlayLine()->text(),
              QStringLiteral("сутки неделей раньше (с 07.10.2014): в журнале нет начала или конца периода, разница не посчитана. "
                             "В журнале нет 25 ч: 07.10.2014 00:59–08.10.2014 00:59"));

    const QString broken = Folder() + QStringLiteral("/broken.sqlite");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("no history here\n").repeated(300));
    file.close();
    SetHistoryDatabaseSetting(broken);
    Read(form.ButtonS, {2014, 10, 15}, 0);
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->OverlayChoice()->currentText(), QStringLiteral("сутки неделей раньше"));
    EXPECT_TRUE(window->OverlayLine()->text().startsWith(
        QStringLiteral("сутки неделей раньше: Журнал чтений повреждён: \"%1\"").arg(broken)))
        << window->OverlayLine()->text().toStdString();
    EXPECT_FALSE(window->Overlay());
    EXPECT_EQ(errors_, QStringList());
}

} // namespace
