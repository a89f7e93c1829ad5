#include "chart/consumption_figures.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

namespace {

// One record row as the table shows it: the period volume and operating
// time, or nothing when the meter did not answer the record.
struct Period {
    // Null marks a record that was not answered; the helpers then write "0" in its cells and clear
    // its three answer flags.
    const char* volume = nullptr;
    // Hours, a dot and two digits of minutes. A period given with just a volume counts as one full
    // hour.
    const char* time = "1.00";
};
constexpr Period Missing{};
// The meter answered with fields that hold no number.
constexpr Period NoNumbers{"0.00", "0.0"};

// A day read's table: the base record at `hour` of `date`, then one record
// per period, hours counted the way the read counts them (24, then 0 of the
// next day), the totals after.
ChartTable DayRead(int hour, const std::vector<Period>& periods, const char* totalVolume = "   5.000",
                   const char* totalTime = "20.15", QDate date = {2014, 10, 14})
{
    ChartTable table;
    table.dayMode = true;
    table.rows.append({"Дата", "V м3", "Vчас.м3", "Tн,ч", "Tн,мин", "Tн,ч.мин"});
    table.rows.append({"", " 100.00000", " 0.00000", "00100", "00", "0"});
    // The base record closes no period, so there is one more record than periods, and record k
    // belongs to row k + 1 because of the header.
    table.records.append({date, hour, true, true, true});
    for (std::size_t k = 0; k < periods.size(); ++k) {
        hour += 1;
        // Hour 24 is kept as a slot of its own and is followed by hour 0 of the next day, the same
        // moment. A read that crosses midnight therefore holds one period of no length.
        if (hour > 24) {
            hour = 0;
            date = date.addDays(1);
        }
        const bool answered = periods[k].volume != nullptr;
        // The record carries the hour at which its period ends; the period begins at the record
        // before it.
        table.records.append({date, hour, answered, answered, answered});
        table.rows.append({QString::asprintf("%8d", int(k) + 1), answered ? "101.00000" : "0",
                           answered ? periods[k].volume : "0", answered ? "00101" : "0", "00",
                           answered ? periods[k].time : "0"});
    }
    table.rows.append({QString::asprintf("За %02d ч ", int(periods.size())), "0", totalVolume, " ", " ", totalTime});
    return table;
}

// A month read from day 1 of October 2014 at hour 0.
ChartTable MonthRead(const std::vector<Period>& periods, const char* totalVolume)
{
    ChartTable table;
    QDate date(2014, 10, 1);
    table.rows.append({"Дата", "V м3", "Vсут.м3", "Tн,ч", "Tн,мин", "Tн,ч.мин"});
    table.rows.append({"", " 100.00000", " 0.00000", "00100", "00", "0"});
    table.records.append({date, 0, true, true, true});
    for (std::size_t k = 0; k < periods.size(); ++k) {
        // Built before the date moves on: the row is labelled with the day on which the period
        // starts, while its record holds the next day. The first row reads "01-10" and its record
        // is 2 October.
        const QString label = QStringLiteral("   ") + date.toString(QStringLiteral("dd-MM"));
        date = date.addDays(1);
        const bool answered = periods[k].volume != nullptr;
        table.records.append({date, 0, answered, answered, answered});
        table.rows.append({label, "0", answered ? periods[k].volume : "0", "0", "00", answered ? periods[k].time : "0"});
    }
    table.rows.append({QString::asprintf("За %02d дн", int(periods.size())), "0", totalVolume, " ", " ", "100.00"});
    return table;
}

// Night hours (00:00 to 06:00) first, then a flowing day.
std::vector<Period> Night(std::vector<Period> night, int dayHours = 18)
{
    // Six night hours and these 18 make the 24 periods of a day read from hour 0, so bar i starts
    // at hour i.
    for (int i = 0; i < dayHours; ++i)
        night.push_back({"   0.400", "1.00"});
    return night;
}

} // namespace

TEST(ConsumptionFigures, DayReadBarsAreTheRecordRowsWithChangesAcrossGapsSpreadAndGapsAtTheEnd)
{
    // Hour 2 unanswered and hour 4 without numbers: hours 3 and 5 carry two
    // hours each, shared out over both; the unanswered last hour has no
    // value after it and stays a gap.
    const ChartTable table =
        DayRead(0, {{"   0.120", "0.45"}, Missing, {"   0.250", "1.15"}, NoNumbers, {"   0.000", "0.00"}, Missing});
    const ConsumptionFigures figures = ComputeConsumptionFigures(table);
    ASSERT_EQ(figures.bars.size(), 6);
    const QStringList labels{"1", "2", "3", "4", "5", "6"};
    const std::optional<double> volumes[] = {0.12, 0.125, 0.125, 0.0, 0.0, std::nullopt};
    const std::optional<double> hours[] = {0.75, 0.625, 0.625, 0.0, 0.0, std::nullopt};
    const bool spread[] = {false, true, true, true, true, false};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(figures.bars[i].label, labels[i]);
        EXPECT_EQ(figures.bars[i].volume, volumes[i]);
        EXPECT_EQ(figures.bars[i].hours, hours[i]);
        EXPECT_EQ(figures.bars[i].spread.has_value(), spread[i]);
        EXPECT_EQ(figures.bars[i].hoursSpread, spread[i]);
    }
    EXPECT_EQ(figures.bars[1].spread->firstBar, 1);
    EXPECT_EQ(figures.bars[1].spread->lastBar, 2);
    EXPECT_EQ(figures.bars[4].spread->change, 0.0);
    EXPECT_EQ(figures.largest, 0);
    EXPECT_EQ(figures.spreadBars, 4);
    EXPECT_EQ(figures.totalVolume, QStringLiteral("5.000"));
    EXPECT_EQ(figures.totalMinutes, 20 * 60 + 15);
}

TEST(ConsumptionFigures, NightMinimumAndTheNoStopRule)
{
    struct Case {
        const char* what;
        std::vector<Period> periods;
        std::optional<int> minimumBar;
        bool neverStopped;
        const char* night; // the line's night part, or nullptr for none
    } const cases[] = {
        {"every night hour flows",
         Night({{"   0.120"}, {"   0.050"}, {"   0.030"}, {"   0.040"}, {"   0.060"}, {"   0.200"}}), 2, true,
         "ночной минимум: 0.030 м³ в 02:59–03:59; расход не прекращался ночью"},
        {"one night hour without flow",
         Night({{"   0.120"}, {"   0.050"}, {"   0.030"}, {"   0.000"}, {"   0.060"}, {"   0.200"}}), 3, false,
         "ночной минимум: 0.000 м³ в 03:59–04:59"},
        {"the smallest of equal hours is the first",
         Night({{"   0.020"}, {"   0.050"}, {"   0.020"}, {"   0.040"}, {"   0.060"}, {"   0.200"}}), 0, true,
         "ночной минимум: 0.020 м³ в 00:59–01:59; расход не прекращался ночью"},
        // The hour after a missed one carries both: neither is an hour of
        // its own, and the rule goes by the hours that are.
        {"unanswered hours leave the rule to the hours that answered",
         Night({{"   0.120"}, {"   0.050"}, {"   0.030"}, {"   0.040"}, {"   0.060"}, Missing}), 2, true,
         "ночной минимум: 0.030 м³ в 02:59–03:59; расход не прекращался ночью; ночных ч без оценки: 1 из 6"},
        {"a span over a missed hour counts for no night hour, but its zero shows a stop",
         Night({{"   0.120"}, {"   0.050"}, Missing, {"   0.000"}, {"   0.060"}, {"   0.200"}}), 1, false,
         "ночной минимум: 0.050 м³ в 01:59–02:59; ночных ч без оценки: 2 из 6"},
        // Its share (0.010) would be the smallest night hour.
        {"a span's share is never the night minimum",
         Night({{"   0.120"}, {"   0.050"}, Missing, {"   0.020"}, {"   0.060"}, {"   0.200"}}), 1, true,
         "ночной минимум: 0.050 м³ в 01:59–02:59; расход не прекращался ночью; ночных ч без оценки: 2 из 6"},
        {"an answer without numbers is no night hour",
         Night({{"   0.120"}, {"   0.050"}, NoNumbers, {"   0.070"}, {"   0.060"}, {"   0.200"}}), 1, true,
         "ночной минимум: 0.050 м³ в 01:59–02:59; расход не прекращался ночью; ночных ч без оценки: 2 из 6"},
        {"three night hours of their own give no night figure, stop or not, and say why",
         Night({{"   0.120"}, {"   0.050"}, Missing, {"   0.040"}, {"   0.000"}, Missing}), std::nullopt, false,
         "ночной расход не проверен (ночных ч без оценки: 3 из 6)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ConsumptionFigures figures = ComputeConsumptionFigures(DayRead(0, c.periods));
        ASSERT_EQ(figures.night.has_value(), c.minimumBar.has_value());
        if (figures.night) {
            EXPECT_EQ(figures.night->bar, *c.minimumBar);
            EXPECT_EQ(figures.night->neverStopped, c.neverStopped);
        }
        const QString line = FiguresLine(figures);
        if (c.night)
            EXPECT_TRUE(line.endsWith(QString::fromUtf8(c.night))) << line.toStdString();
        else
            EXPECT_FALSE(line.contains(QStringLiteral("ноч"))) << line.toStdString();
    }
}

TEST(ConsumptionFigures, DayReadFromHour5WrapsPastMidnightAndSkipsTheSharedSlot)
{
    // Hours 5 to 24 of the 14th, hour 0 of the 15th (the slot of hour 24
    // again, no period), then hours 0 to 4 of the 15th.
    std::vector<Period> periods;
    periods.push_back({"   0.300"}); // 05:00-06:00, a night hour
    for (int hour = 6; hour < 24; ++hour)
        periods.push_back({"   0.500"});
    periods.push_back({"   0.000", "0.00"}); // the shared slot
    // These become bars 20 to 23, starting at hours 0 to 3; the smallest, 0.004, is bar 22.
    for (const char* volume : {"   0.010", "   0.020", "   0.004", "   0.030"})
        periods.push_back({volume});
    const ConsumptionFigures figures = ComputeConsumptionFigures(DayRead(5, periods));
    ASSERT_EQ(figures.bars.size(), 24);

    EXPECT_TRUE(figures.bars[0].nightHour);
    EXPECT_EQ(figures.bars[0].startHour, 5);
    // Bar 19 runs from hour 24 to hour 0 of the next day. Its volume is a real 0.0, but were it
    // taken for a night hour it would become the minimum and report a stop.
    EXPECT_FALSE(figures.bars[19].nightHour); // 24 to 0: no time at all
    EXPECT_EQ(figures.bars[19].volume, 0.0);
    for (int i = 20; i < 24; ++i)
        EXPECT_TRUE(figures.bars[i].nightHour) << i;
    ASSERT_TRUE(figures.night);
    EXPECT_EQ(figures.night->bar, 22);
    EXPECT_EQ(figures.bars[22].startHour, 2);
    // The zero of the shared slot is no stop of the flow.
    EXPECT_TRUE(figures.night->neverStopped);
    // Eighteen bars share the largest volume of 0.500; the first of them, bar 1 with the label
    // "2", is the one named.
    EXPECT_EQ(FiguresLine(figures),
              QStringLiteral("Итого: 5.000 м³, 20 ч 15 мин работы; наибольший расход: 0.500 м³ (2); ночной минимум: "
                             "0.004 м³ в 02:59–03:59; расход не прекращался ночью"));
}

TEST(ConsumptionFigures, AReadStoppedAfter3RecordsShowsNoNightFigure)
{
    // Three records make two periods. Both are night hours and one has no flow, but two hours are
    // too few to speak of the night.
    const ChartTable table = DayRead(0, {{"   0.120", "1.00"}, {"   0.000", "0.00"}}, "   0.120", "1.00");
    const ConsumptionFigures figures = ComputeConsumptionFigures(table);
    ASSERT_EQ(figures.bars.size(), 2);
    EXPECT_FALSE(figures.night);
    EXPECT_FALSE(figures.dailyMean);
    EXPECT_EQ(FiguresLine(figures), QStringLiteral("Итого: 0.120 м³, 1 ч 00 мин работы; наибольший расход: 0.120 м³ (1)"));
}

TEST(ConsumptionFigures, MonthReadGivesTheDailyMeanOverTheDaysItsTotalCovers)
{
    struct Case {
        const char* what;
        std::vector<Period> periods;
        const char* total;
        std::optional<double> mean;
        const char* line;
    } const cases[] = {
        {"every day answered", {{"  10.000"}, {"  14.000"}, {"  12.500"}}, "  36.500", 36.5 / 3,
         "Итого: 36.500 м³, 100 ч 00 мин работы; наибольший расход: 14.000 м³ (02-10); среднее за сутки: 12.167 м³"},
        // The day after the missed one carries both days: shared out over
        // them, and left out of the mean and the largest day with its volume.
        {"a missed day is spread and left out", {{"  10.000"}, Missing, {"  26.000"}, {"  12.000"}}, "  48.000", 11.0,
         "Итого: 48.000 м³ (неполные: QLM не ответил на 1 из 5 записей), 100 ч 00 мин работы; "
         "наибольший расход: 12.000 м³ (04-10), без 2 дн с разнесённым расходом; "
         "среднее за сутки: 11.000 м³, без 2 дн с разнесённым расходом"},
        {"a missed last day leaves the span", {{"  10.000"}, {"  14.000"}, Missing}, "  24.000", 12.0,
         "Итого: 24.000 м³ (неполные: QLM не ответил на 1 из 4 записей), 100 ч 00 мин работы; "
         "наибольший расход: 14.000 м³ (02-10); среднее за сутки: 12.000 м³"},
        {"no day answered", {Missing, Missing}, "   0.000", std::nullopt,
         "Итого: 0.000 м³ (неполные: QLM не ответил на 2 из 3 записей), 100 ч 00 мин работы"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ConsumptionFigures figures = ComputeConsumptionFigures(MonthRead(c.periods, c.total));
        EXPECT_FALSE(figures.night);
        ASSERT_EQ(figures.dailyMean.has_value(), c.mean.has_value());
        if (c.mean) {
            EXPECT_DOUBLE_EQ(*figures.dailyMean, *c.mean);
        }
        EXPECT_EQ(FiguresLine(figures), QString::fromUtf8(c.line));
    }
}

TEST(ConsumptionFigures, PeriodMinutesReadsOnlyTheTablesHoursDotMinutes)
{
    struct Case {
        const char* text;
        // The part after the dot is minutes and needs two digits: "1.15" is 75, while "1.5" is
        // refused and not read as an hour and a half. A minus covers hours and minutes alike.
        std::optional<int> minutes;
    } const cases[] = {
        {"1.15", 75}, {"0.05", 5}, {"10.00", 600}, {"-1.15", -75}, {"0.00", 0},
        {"0.0", std::nullopt}, {"0", std::nullopt}, {" ", std::nullopt}, {"", std::nullopt}, {"1.5", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PeriodMinutes(QString::fromUtf8(c.text)), c.minutes) << c.text;
}
