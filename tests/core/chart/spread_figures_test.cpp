// The chart's figures where a change was measured across records the meter
// did not answer: the change is shared out over those records' bars, marked,
// and left out of the figures. Each read is made by the read's own
// statistics, then looked at three ways: as the read left it (with its
// figures), reopened from the history with plain cells, and reopened with
// cells that name their span; all three must give the same chart.

#include "archive/record_cells.h"
#include "archive/record_statistics.h"
#include "archive/span_text.h"
#include "chart/consumption_figures.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

#include <set>
#include <vector>

namespace {

// What the meter answers for one record: its accumulated volume (m3) and
// operating time (minutes); none for a record left unanswered.
struct Answer {
    std::optional<double> volume;
    std::optional<int> minutes;
};
constexpr Answer Unanswered{};

// A meter from 100 m3 and 100 h: `flows` the volume of each period, every
// period one hour of work; the records in `missing` go unanswered, though
// their water still runs through the meter.
std::vector<Answer> Meter(const std::vector<double>& flows, const std::set<int>& missing = {})
{
    std::vector<Answer> answers{{100.0, 6000}};
    double volume = 100.0;
    int minutes = 6000;
    for (const double flow : flows) {
        volume += flow;
        minutes += 60;
        answers.push_back(missing.count(int(answers.size())) ? Unanswered : Answer{volume, minutes});
    }
    return answers;
}

// The read of `answers` from `hour` of `date` as the read makes it: the
// statistics' figures and the cells they write, the totals row after. A day
// read counts hours 0 to 24, then 0 of the next day (the same archive slot
// as 24); a month read steps a day at a time.
ChartTable ReadOf(bool dayMode, QDate date, int hour, const std::vector<Answer>& answers)
{
    ChartTable table;
    table.dayMode = dayMode;
    table.rows.append({"Дата", "V м3", dayMode ? "Vчас.м3" : "Vсут.м3", "Tн,ч", "Tн,мин", "Tн,ч.мин"});
    ReadSums sums;
    const int last = int(answers.size()) - 1;
    for (int k = 0; k <= last; ++k) {
        QStringList row{QString(), "0", "0", "0", "00", "0"};
        if (k > 0) {
            if (dayMode) {
                if (++hour > 24) {
                    hour = 0;
                    date = date.addDays(1);
                }
            } else {
                date = date.addDays(1);
            }
        }
        ReadRecord record{date, hour};
        const Answer& answer = answers[std::size_t(k)];
        record.positioned = record.volumeAnswered = answer.volume.has_value();
        record.timeAnswered = answer.minutes.has_value();
        const auto write = [&row](const RowWrites& writes) {
            for (int column = 0; column < 6; ++column)
                if (writes.cells[std::size_t(column)])
                    row[column] = *writes.cells[std::size_t(column)];
        };
        if (answer.volume) {
            record.volume = VolumeStep(sums, float(*answer.volume), k, last);
            write(VolumeCells(dayMode, k, *record.volume));
        }
        if (answer.minutes) {
            HoursMinutes time;
            time.hours = *answer.minutes / 60;
            time.minutes = *answer.minutes % 60;
            time.hoursText = QString::asprintf("%05d", time.hours);
            time.minutesText = QString::asprintf("%02d", time.minutes);
            record.operatingTime = TimeStep(sums, time, k, last);
            write(TimeCells(dayMode, k, *record.operatingTime, time));
        }
        table.records.append(record);
        table.rows.append(row);
    }
    // Row k + 2 is labelled with record k, as the read does.
    for (int k = 0; k < last; ++k)
        table.rows[k + 2][0] = dayMode ? QString::asprintf("%8d", k + 1)
                                       : QStringLiteral("   ") + table.records[k].date.toString(QStringLiteral("dd-MM"));
    QStringList totals{QString(), "0", "0", " ", " ", "0"};
    const RowWrites writes = TotalsCells(dayMode, TotalsOf(table.records));
    for (int column = 0; column < 6; ++column)
        if (writes.cells[std::size_t(column)])
            totals[column] = *writes.cells[std::size_t(column)];
    table.rows.append(totals);
    return table;
}

// The same read reopened from the history: cells only; with `namedSpans`,
// cells written as "2.79980 за 2 ч" where a change spans records.
ChartTable Reopened(ChartTable table, bool namedSpans)
{
    for (int k = 0; k < int(table.records.size()); ++k) {
        ReadRecord& record = table.records[k];
        if (namedSpans && record.volume && record.volume->kind == FigureKind::Measured)
            table.rows[k + 1][2] = SpannedCellText(table.rows[k + 1][2].trimmed(), record.volume->span, table.dayMode);
        if (namedSpans && record.operatingTime && record.operatingTime->kind == FigureKind::Measured)
            table.rows[k + 1][5] =
                SpannedCellText(table.rows[k + 1][5].trimmed(), record.operatingTime->span, table.dayMode);
        record.volume.reset();
        record.operatingTime.reset();
    }
    return table;
}

const char* const Forms[] = {"as read", "reopened, plain cells", "reopened, cells that name their span"};

std::vector<ConsumptionFigures> FiguresOfEveryForm(const ChartTable& read)
{
    return {ComputeConsumptionFigures(read), ComputeConsumptionFigures(Reopened(read, false)),
            ComputeConsumptionFigures(Reopened(read, true))};
}

// What a bar should show: 'p' a plain bar, 's' a spread share, '-' a gap.
struct ExpectedBar {
    char kind;
    double volume = 0;
    double hours = 0;
};

} // namespace

TEST(SpreadFigures, AChangeAcrossUnansweredRecordsIsSharedOutOverTheirBarsAndLeftOutOfTheFigures)
{
    struct Case {
        const char* what;
        bool dayMode;
        int hour;
        std::vector<Answer> answers;
        // The bars from `first` on that the span touches, and the bar after.
        int first;
        std::vector<ExpectedBar> bars;
        const char* spreadText; // the tooltip of bar `first`
        std::optional<int> largest;
        const char* line;
    } const cases[] = {
        // Each share is above every hour of its own, and is no peak hour.
        {"a day read whose hour 5 is unanswered: hour 6's 2.7998 m³ and 2 h are two hours' worth", true, 0,
         Meter({0.5, 0.4, 0.3, 0.35, 1.5, 1.2998, 1.2, 0.9, 0.8, 0.7}, {5}), 4,
         {{'s', 1.3999, 1.0}, {'s', 1.3999, 1.0}, {'p', 1.2, 1.0}},
         "1.400 м³ — доля от 2.800 м³ за 2 ч с 04:59 по 06:59: между ними QLM не дал показаний", 6,
         "Итого: 7.950 м³ (неполные: QLM не ответил на 1 из 11 записей), 10 ч 00 мин работы; "
         "наибольший расход: 1.200 м³ (7), без 2 ч с разнесённым расходом; ночной минимум: 0.300 м³ в 02:59–03:59; "
         "расход не прекращался ночью; ночных ч без оценки: 2 из 6"},
        // Too few night hours of their own are left for the night check.
        {"hours 4 to 6 unanswered: the row after carries four hours", true, 0,
         Meter({0.5, 0.45, 0.3, 0.4, 1.2, 1.0, 0.8, 2.0, 0.9}, {4, 5, 6}), 3,
         {{'s', 0.85, 1.0}, {'s', 0.85, 1.0}, {'s', 0.85, 1.0}, {'s', 0.85, 1.0}, {'p', 2.0, 1.0}},
         "0.850 м³ — доля от 3.400 м³ за 4 ч с 03:59 по 07:59: между ними QLM не дал показаний", 7,
         "Итого: 7.550 м³ (неполные: QLM не ответил на 3 из 10 записей), 9 ч 00 мин работы; "
         "наибольший расход: 2.000 м³ (8), без 4 ч с разнесённым расходом; "
         "ночной расход не проверен (ночных ч без оценки: 3 из 6)"},
        // The mean is over the days of their own: (6 + 9 + 5) / 3.
        {"a month read with a missing day", false, 0, Meter({6.0, 4.0, 6.0, 9.0, 5.0}, {2}), 1,
         {{'s', 5.0, 1.0}, {'s', 5.0, 1.0}, {'p', 9.0, 1.0}},
         "5.000 м³ — доля от 10.000 м³ за 2 дн с 02-10 по 04-10: между ними QLM не дал показаний", 3,
         "Итого: 30.000 м³ (неполные: QLM не ответил на 1 из 6 записей), 5 ч 00 мин работы; "
         "наибольший расход: 9.000 м³ (04-10), без 2 дн с разнесённым расходом; "
         "среднее за сутки: 6.667 м³, без 2 дн с разнесённым расходом"},
        // A trickle shared out over night hours would be the smallest night
        // hour; it is no night flow, and the hours it covers are not judged.
        {"a span over night hours is never the night minimum", true, 0,
         Meter({0.9, 0.03, 0.03, 0.2, 0.25, 0.3, 0.4, 0.5}, {2}), 1,
         {{'s', 0.03, 1.0}, {'s', 0.03, 1.0}, {'p', 0.2, 1.0}},
         "0.030 м³ — доля от 0.060 м³ за 2 ч с 01:59 по 03:59: между ними QLM не дал показаний", 0,
         "Итого: 2.610 м³ (неполные: QLM не ответил на 1 из 9 записей), 8 ч 00 мин работы; "
         "наибольший расход: 0.900 м³ (1), без 2 ч с разнесённым расходом; ночной минимум: 0.200 м³ в 03:59–04:59; "
         "расход не прекращался ночью; ночных ч без оценки: 2 из 6"},
        // Hour 24 and the next day's hour 0 are one slot with one answer: the
        // span's one hour goes to hour 23's bar, nothing to the slot's.
        {"a span over the slot read twice gives its hour all of the change", true, 22,
         {{100.0, 6000}, {100.9, 6060}, Unanswered, {101.7, 6120}, {102.0, 6180}}, 1,
         {{'s', 0.8, 1.0}, {'s', 0.0, 0.0}, {'p', 0.3, 1.0}},
         "0.800 м³ — доля от 0.800 м³ за 2 ч с 23:59 по 00:59: между ними QLM не дал показаний", 0,
         "Итого: 2.000 м³ (неполные: QLM не ответил на 1 из 5 записей), 3 ч 00 мин работы; "
         "наибольший расход: 0.900 м³ (1), без 1 ч с разнесённым расходом"},
    };
    for (const Case& c : cases) {
        const ChartTable read = ReadOf(c.dayMode, {2014, 10, c.dayMode ? 14 : 1}, c.hour, c.answers);
        const std::vector<ConsumptionFigures> forms = FiguresOfEveryForm(read);
        for (std::size_t f = 0; f < forms.size(); ++f) {
            SCOPED_TRACE(std::string(c.what) + ", " + Forms[f]);
            const ConsumptionFigures& figures = forms[f];
            ASSERT_EQ(figures.bars.size(), qsizetype(c.answers.size()) - 1);
            for (std::size_t b = 0; b < c.bars.size(); ++b) {
                SCOPED_TRACE(b);
                const ChartBar& bar = figures.bars[c.first + int(b)];
                const ExpectedBar& expected = c.bars[b];
                ASSERT_TRUE(bar.volume);
                EXPECT_NEAR(*bar.volume, expected.volume, 1e-4);
                ASSERT_TRUE(bar.hours);
                EXPECT_NEAR(*bar.hours, expected.hours, 1e-9);
                EXPECT_EQ(bar.spread.has_value(), expected.kind == 's');
                EXPECT_EQ(bar.hoursSpread, expected.kind == 's');
                EXPECT_FALSE(bar.nightHour && bar.spread);
            }
            // Every bar before the span is a plain one.
            for (int b = 0; b < c.first; ++b)
                EXPECT_FALSE(figures.bars[b].spread) << b;
            EXPECT_EQ(SpreadBarText(figures, c.first), QString::fromUtf8(c.spreadText));
            EXPECT_EQ(SpreadBarText(figures, c.first + int(c.bars.size()) - 1), QString());
            EXPECT_EQ(figures.largest, c.largest);
            EXPECT_EQ(FiguresLine(figures), QString::fromUtf8(c.line));
        }
    }
}

TEST(SpreadFigures, ASpanWithoutFlowOverANightShowsTheStopButJudgesNoHourOfIt)
{
    // Hours 2 and 3 of the night gave nothing, and hour 4 shows no water
    // since hour 2: the water stopped, though no hour of it was its own.
    const ChartTable read = ReadOf(true, {2014, 10, 14}, 0, Meter({0.12, 0.05, 0.03, 0.0, 0.0, 0.06, 0.2, 0.4, 0.4}, {4}));
    for (const ConsumptionFigures& figures : FiguresOfEveryForm(read)) {
        ASSERT_TRUE(figures.night);
        EXPECT_FALSE(figures.night->neverStopped);
        EXPECT_EQ(figures.night->bar, 2);
        EXPECT_EQ(figures.nightUnjudged, 2);
        EXPECT_TRUE(FiguresLine(figures).endsWith(
            QStringLiteral("ночной минимум: 0.030 м³ в 02:59–03:59; ночных ч без оценки: 2 из 6")))
            << FiguresLine(figures).toStdString();
    }
}

TEST(SpreadFigures, AnAnswerWithoutAValueIsSharedOutLikeAnUnansweredOne)
{
    // Hour 2 answers with a zero volume and a zero time: no value, the base
    // stays, hour 3's change covers both.
    std::vector<Answer> answers = Meter({0.5, 0.4, 0.3, 0.35, 0.4});
    answers[2] = Answer{0.0, 0};
    const ChartTable read = ReadOf(true, {2014, 10, 14}, 0, answers);
    for (const ConsumptionFigures& figures : FiguresOfEveryForm(read)) {
        ASSERT_EQ(figures.bars.size(), 5);
        for (int b : {1, 2}) {
            SCOPED_TRACE(b);
            ASSERT_TRUE(figures.bars[b].spread && figures.bars[b].volume && figures.bars[b].hours);
            EXPECT_NEAR(*figures.bars[b].volume, 0.35, 1e-4);
            EXPECT_NEAR(*figures.bars[b].hours, 1.0, 1e-9);
        }
        EXPECT_FALSE(figures.bars[3].spread);
        EXPECT_EQ(figures.unanswered, 0);
        EXPECT_EQ(figures.spreadBars, 2);
    }
}

TEST(SpreadFigures, ARecordThatOnlyBecameTheBaseIsAGapNotAnHourWithoutFlow)
{
    // Hour 0 unanswered: hour 1 is the read's base, and nothing is known of
    // the water before it.
    const ChartTable read = ReadOf(true, {2014, 10, 14}, 0, {Unanswered, {100.0, 6000}, {100.5, 6060}});
    for (const ConsumptionFigures& figures : FiguresOfEveryForm(read)) {
        ASSERT_EQ(figures.bars.size(), 2);
        EXPECT_FALSE(figures.bars[0].volume);
        EXPECT_FALSE(figures.bars[0].hours);
        EXPECT_EQ(figures.bars[1].volume, 0.5);
        EXPECT_FALSE(figures.bars[1].spread);
        EXPECT_EQ(figures.nightUnjudged, 1);
    }
}
