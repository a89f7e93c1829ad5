/*
 * Checks the comparison of a read with an earlier period taken from the stored history. The read's
 * records are first moved back to give the hours to look up; the volumes held for those hours then
 * give bars, a total and a list of missing hours. Last, that total is set against the read's own
 * total in a sentence. Each test covers one of these steps with input of its own.
 */
#include "chart/consumption_overlay.h"

#include <gtest/gtest.h>

namespace {

ReadRecords DayRecords(QDate start, int hour, int count)
{
    ReadRecords records;
    for (int k = 0; k < count; ++k) {
        // Counts on past 24, so 25 becomes hour 0 of the next day and 29 hour 4. Hour 24 and the
        // hour 0 after it are both kept, as in a real read; the formula covers one midnight.
        const int h = hour + k;
        records.append(ReadRecord{h <= 24 ? start : start.addDays(1), h <= 24 ? h : h - 25, true, true, true});
    }
    return records;
}

ReadRecords MonthRecords(QDate start, int hour, int count)
{
    ReadRecords records;
    // A month read takes the same hour on consecutive days, so 32 records from 1 October end on 1
    // November.
    for (int k = 0; k < count; ++k)
        records.append(ReadRecord{start.addDays(k), hour, true, true, true});
    return records;
}

HistoryHour Held(HourPoint point, double volume, bool reverse = false)
{
    HistoryHour hour;
    hour.point = point;
    hour.reverse = reverse;
    hour.volume = volume;
    return hour;
}

TEST(ConsumptionOverlayTest, TheOtherPeriodKeepsTheReadsDistances)
{
    // A day read of 14 October from hour 5: its 25 records run to hour 4 of
    // the 15th, hour 0 of the 15th read twice (as hour 24, then as itself).
    const ReadRecords day = DayRecords(QDate(2014, 10, 14), 5, 25);
    const QList<HourPoint> before = OverlayHours(day, true, OverlayPeriod::Previous);
    ASSERT_EQ(before.size(), 25);
    EXPECT_EQ(before.first(), HourPointOf(QDate(2014, 10, 13), 5));
    // Hour 24 of the 13th and hour 0 of the 14th are one point in time, so the doubled slot stays
    // doubled in the earlier period. Dropping it would shift the later bars against the read's.
    EXPECT_EQ(before[19], before[20]);
    EXPECT_EQ(before.last(), HourPointOf(QDate(2014, 10, 14), 4));
    EXPECT_EQ(OverlayHours(day, true, OverlayPeriod::WeekBefore).first(), HourPointOf(QDate(2014, 10, 7), 5));
    EXPECT_EQ(OverlayHours(day, true, OverlayPeriod::YearBefore).first(), HourPointOf(QDate(2013, 10, 14), 5));

    // October's 32 records from hour 0 over a September of 30 days: the
    // same length, to 2 October.
    const ReadRecords month = MonthRecords(QDate(2014, 10, 1), 0, 32);
    const QList<HourPoint> september = OverlayHours(month, false, OverlayPeriod::Previous);
    ASSERT_EQ(september.size(), 32);
    EXPECT_EQ(september.first(), HourPointOf(QDate(2014, 9, 1), 0));
    EXPECT_EQ(september[1], HourPointOf(QDate(2014, 9, 2), 0));
    // Distances from the first record are kept, not calendar ends: 31 days after 1 September is 2
    // October, although September has 30 days.
    EXPECT_EQ(september.last(), HourPointOf(QDate(2014, 10, 2), 0));
    // A month read is not offered the week before.
    EXPECT_EQ(OverlayChoices(false), (QList<OverlayPeriod>{OverlayPeriod::Previous, OverlayPeriod::YearBefore}));
    EXPECT_EQ(OverlayName(OverlayPeriod::Previous, false), QStringLiteral("предыдущий месяц"));
    EXPECT_TRUE(OverlayHours({}, true, OverlayPeriod::Previous).isEmpty());
}

TEST(ConsumptionOverlayTest, BarsAndTotalFromTheHistorysVolumes)
{
    const HourPoint p = HourPointOf(QDate(2014, 10, 13), 5);
    const QList<HourPoint> hours{p, p + 1, p + 2, p + 3, p + 4};
    // Volumes are meter readings, not consumption, so a bar is the difference of two neighbours.
    // Hour p + 2 is held just for the reverse direction, and it stands out of order at the end.
    const QList<HistoryHour> view{Held(p, 10.0), Held(p + 1, 10.5), Held(p + 3, 12.0), Held(p + 4, 12.25),
                                  Held(p + 2, 99.0, true)}; // the other direction does not count
    const ConsumptionOverlay overlay = ComputeOverlay(hours, view, false, QStringLiteral("предыдущие сутки"));
    EXPECT_EQ(overlay.start, QDate(2014, 10, 13));
    ASSERT_EQ(overlay.bars.size(), 4);
    EXPECT_EQ(overlay.bars[0], 0.5);
    // Bars 1 and 2 both need the reading at p + 2, so one missing hour leaves two gaps.
    EXPECT_FALSE(overlay.bars[1]);
    EXPECT_FALSE(overlay.bars[2]);
    EXPECT_EQ(overlay.bars[3], 0.25);
    // Last reading less the first, 12.25 - 10.0. The hole inside does no harm here, whereas adding
    // up the bars would give 0.75.
    EXPECT_EQ(overlay.total, 2.25);
    EXPECT_EQ(overlay.missing, QList<HourPoint>{p + 2});

    const ConsumptionOverlay reverse = ComputeOverlay(hours, view, true, QStringLiteral("x"));
    // In the reverse direction p + 2 is the one hour held, so both ends are lacking and there is
    // no total.
    EXPECT_FALSE(reverse.total);
    EXPECT_EQ(reverse.missing.size(), 4);
}

TEST(ConsumptionOverlayTest, TheDifferenceInCubicMetresAndPercent)
{
    ConsumptionOverlay overlay;
    overlay.name = QStringLiteral("предыдущий месяц");
    overlay.start = QDate(2014, 8, 1);
    overlay.total = 9.5;
    ConsumptionFigures current;
    current.totalVolume = QStringLiteral("10.450");

    struct Case {
        const char* name;
        QString total;
        // The earlier period's total, which the percent is taken of: (10.450 - 9.5) / 9.5 is +10.0
        // %. At 0.0 there is nothing to divide by and the percent is left out.
        std::optional<double> other;
        // Missing hours are listed after the comparison, and also when no difference can be given.
        // Hour 0 is shown as 00:59.
        QList<HourPoint> missing;
        // Above zero, the text adds that this read's own totals are incomplete.
        int unanswered;
        QString text;
    };
    const HourPoint aug5 = HourPointOf(QDate(2014, 8, 5), 0);
    const Case cases[] = {
        {"more", QStringLiteral("10.450"), 9.5, {}, 0,
         QStringLiteral("предыдущий месяц (с 01.08.2014): 9.500 м³, это чтение 10.450 м³: больше на 0.950 м³ (+10.0 %)")},
        {"less, and incomplete", QStringLiteral("8.550"), 9.5, {}, 2,
         QStringLiteral("предыдущий месяц (с 01.08.2014): 9.500 м³, это чтение 8.550 м³: меньше на 0.950 м³ (-10.0 %); "
                        "итоги этого чтения неполные")},
        {"the same", QStringLiteral("9.500"), 9.5, {}, 0,
         QStringLiteral("предыдущий месяц (с 01.08.2014): 9.500 м³, это чтение 9.500 м³: столько же")},
        {"nothing before: no percent", QStringLiteral("1.000"), 0.0, {}, 0,
         QStringLiteral("предыдущий месяц (с 01.08.2014): 0.000 м³, это чтение 1.000 м³: больше на 1.000 м³")},
        {"hours lacking inside", QStringLiteral("10.450"), 9.5, {aug5}, 0,
         QStringLiteral("предыдущий месяц (с 01.08.2014): 9.500 м³, это чтение 10.450 м³: больше на 0.950 м³ "
                        "(+10.0 %). В журнале нет 1 ч: 05.08.2014 00:59")},
        {"an end lacking", QStringLiteral("10.450"), std::nullopt, {aug5}, 0,
         QStringLiteral("предыдущий месяц (с 01.08.2014): в журнале нет начала или конца периода, разница не "
                        "посчитана. В журнале нет 1 ч: 05.08.2014 00:59")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One figures object and one overlay serve all the cases, so the four fields that vary are
        // set again each time; the name and the start date stay.
        current.totalVolume = c.total;
        current.unanswered = c.unanswered;
        overlay.total = c.other;
        overlay.missing = c.missing;
        EXPECT_EQ(OverlayDifferenceText(current, overlay), c.text);
    }
}

} // namespace
