/*
 * Checks how a list of HistoryHour becomes a month's calendar and how the calendar is put into
 * words. Hour and Asked build hours with and without values, MonthCalendar sorts them into states
 * up to the last hour that is over, and Letters turns the states into one string a day so that a
 * whole day can be compared at once. The rest covers the month's bounds, the text for a span's
 * total and the joining of neighbouring hours into runs.
 */
#include "history/hours_calendar.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

HistoryHour Hour(QDate date, int hour, bool reverse = false, bool conflict = false)
{
    HistoryHour held;
    held.point = HourPointOf(date, hour);
    held.reverse = reverse;
    // Having a value is what makes the hour held; the amount plays no part in the calendar.
    held.volume = 1.0;
    held.conflict = conflict;
    return held;
}

// An hour a read asked and got nothing for, in the span from `from` to `to`
// hours of its day when they are given.
HistoryHour Asked(QDate date, int hour, std::optional<int> from = std::nullopt, int to = 0)
{
    HistoryHour asked;
    asked.point = HourPointOf(date, hour);
    // Without `from` the hour has no value and no span, which the calendar counts as missing, and
    // `to` is not used.
    if (from) {
        // 2.7998 has more decimals than are shown, so the texts below also check the rounding to
        // 2.800.
        asked.volumeSpan = CounterSpan<double>{HourPointOf(date, *from), HourPointOf(date, to), 2.7998, 1};
        asked.timeSpan = CounterSpan<int>{HourPointOf(date, *from), HourPointOf(date, to), 120, 1};
    }
    return asked;
}

// A calendar's hours as one letter each: H held, C conflict, x missing,
// ~ in a span, - not asked, . not yet; a day a string.
QStringList Letters(const HoursCalendar& calendar)
{
    QStringList days;
    for (const CalendarDay& day : calendar.days) {
        QString text;
        for (const CalendarHour hour : day.hours) {
            // Every state adds one letter, so a day's string has 24 characters and a letter's
            // position is its hour.
            switch (hour) {
            case CalendarHour::Held: text += QLatin1Char('H'); break;
            case CalendarHour::Conflict: text += QLatin1Char('C'); break;
            case CalendarHour::Missing: text += QLatin1Char('x'); break;
            case CalendarHour::InSpan: text += QLatin1Char('~'); break;
            case CalendarHour::NotAsked: text += QLatin1Char('-'); break;
            case CalendarHour::NotYet: text += QLatin1Char('.'); break;
            }
        }
        days.append(text);
    }
    return days;
}

TEST(HoursCalendarTest, MonthBoundsAndTheLastHourOver)
{
    EXPECT_EQ(MonthFirstHour(2015, 2), HourPointOf(QDate(2015, 2, 1), 0));
    EXPECT_EQ(MonthLastHour(2015, 2), HourPointOf(QDate(2015, 2, 28), 23));
    // 2016 is a leap year, so its February ends on the 29th.
    EXPECT_EQ(MonthLastHour(2016, 2), HourPointOf(QDate(2016, 2, 29), 23));
    EXPECT_EQ(MonthLastHour(2014, 12), HourPointOf(QDate(2014, 12, 31), 23));
    // At 12:30 hour 11 is over (its count is in at 11:59), hour 12 is not.
    EXPECT_EQ(LastHourOver(QDateTime(QDate(2014, 10, 20), QTime(12, 30))), HourPointOf(QDate(2014, 10, 20), 11));
    // At midnight exactly, hour 23 of the day before is already over.
    EXPECT_EQ(LastHourOver(QDateTime(QDate(2014, 10, 20), QTime(0, 0))), HourPointOf(QDate(2014, 10, 19), 23));
}

// One month holds every state. The helper's hours outside October or in the other direction must
// leave the forward calendar untouched.
TEST(HoursCalendarTest, HeldMissingInSpanNotAskedConflictAndNotYetHours)
{
    const QDate first(2014, 10, 1);
    QList<HistoryHour> hours;
    for (int h = 0; h < 24; ++h)
        hours.append(Hour(first, h)); // the 1st whole
    hours.append(Hour(first.addDays(1), 4));
    hours.append(Asked(first.addDays(1), 5, 4, 6)); // between two answers of its read
    hours.append(Hour(first.addDays(1), 6, false, true));
    hours.append(Asked(first.addDays(1), 7)); // the read's last, unanswered
    hours.append(Hour(first.addDays(1), 8, true)); // the other direction
    hours.append(Hour(QDate(2014, 9, 30), 23));    // the month before
    hours.append(Hour(QDate(2014, 11, 1), 0));     // the month after
    hours.append(Asked(first.addDays(2), 5));      // asked before its time: not yet all the same
    // "Now" is 3 October, 02:10: hour 1 of the 3rd is the last one over.
    const HoursCalendar calendar =
        MonthCalendar(2014, 10, false, hours, LastHourOver(QDateTime(QDate(2014, 10, 3), QTime(2, 10))));

    ASSERT_EQ(calendar.days.size(), 31);
    EXPECT_EQ(calendar.days.first().date, first);
    EXPECT_EQ(calendar.days.last().date, QDate(2014, 10, 31));
    const QStringList letters = Letters(calendar);
    EXPECT_EQ(letters[0], QStringLiteral("HHHHHHHHHHHHHHHHHHHHHHHH"));
    // Hours 4 to 7 in order: held, inside a span, held with a conflict, missing. Hour 8 was read
    // in reverse, so here it counts as not asked.
    EXPECT_EQ(letters[1], QStringLiteral("----H~Cx----------------"));
    // Hours 0 and 1 are over and were not asked. Hour 5 was asked, but the time limit comes first
    // and it stays not yet.
    EXPECT_EQ(letters[2], QStringLiteral("--......................"));
    EXPECT_EQ(letters[30], QString(24, QLatin1Char('.')));
    EXPECT_EQ(calendar.days[0].held, 24);
    // A conflicting hour still counts as held: hours 4 and 6.
    EXPECT_EQ(calendar.days[1].held, 2);
    // An hour inside a span still counts as missing: hours 5 and 7. The other 20 of the 24 were
    // not asked.
    EXPECT_EQ(calendar.days[1].missing, 2);
    EXPECT_EQ(calendar.days[1].notAsked, 20);
    // Held, missing and not asked don't overlap and cover the hours that are over: 26 + 2 + 22 =
    // 50, two whole days and two hours. inSpan is a part of missing, and conflicts a part of held.
    EXPECT_EQ(calendar.held, 26);
    EXPECT_EQ(calendar.missing, 2);
    EXPECT_EQ(calendar.inSpan, 1);
    EXPECT_EQ(calendar.notAsked, 22);
    EXPECT_EQ(calendar.conflicts, 1);
    EXPECT_EQ(calendar.missingHours, (QList<HourPoint>{HourPointOf(first.addDays(1), 5), HourPointOf(first.addDays(1), 7)}));
    ASSERT_EQ(calendar.spanned.size(), 1);
    EXPECT_EQ(calendar.spanned[0].point, HourPointOf(first.addDays(1), 5));
    EXPECT_EQ(CalendarSummaryText(calendar),
              QStringLiteral("Октябрь 2014, прямой: в журнале 26 ч, нет 2 ч: 02.10.2014 05:59, 02.10.2014 07:59; "
                             "итог промежутка известен для 1 ч; не запрашивались 22 ч; чтения расходятся в 1 ч"));

    // With the month's last hour as the limit no hour is "not yet", so the 743 hours besides the
    // one held all count as not asked.
    const HoursCalendar reverse = MonthCalendar(2014, 10, true, hours, MonthLastHour(2014, 10));
    EXPECT_EQ(reverse.held, 1);
    EXPECT_EQ(reverse.missing, 0);
    EXPECT_EQ(reverse.notAsked, 31 * 24 - 1);
}

TEST(HoursCalendarTest, AWholeMonthReadLeavesNoHourMissing)
{
    // A month read asks hour 0 of each day; the other 23 are not its gaps.
    QList<HistoryHour> hours;
    for (int d = 1; d <= 30; ++d)
        hours.append(Hour(QDate(2014, 9, d), 0));
    const HoursCalendar calendar = MonthCalendar(2014, 9, false, hours, MonthLastHour(2014, 9));
    EXPECT_EQ(calendar.held, 30);
    EXPECT_EQ(calendar.missing, 0);
    EXPECT_TRUE(calendar.missingHours.isEmpty());
    // 30 days of 23 hours make 690.
    EXPECT_EQ(calendar.notAsked, 30 * 23);
    EXPECT_EQ(Letters(calendar)[0], QStringLiteral("H") + QString(23, QLatin1Char('-')));
    // The parts about spans and conflicts are left out when their counts are zero, and with
    // nothing missing no hours are listed.
    EXPECT_EQ(CalendarSummaryText(calendar),
              QStringLiteral("Сентябрь 2014, прямой: в журнале 30 ч, нет 0 ч; не запрашивались 690 ч"));
}

TEST(HoursCalendarTest, AnHourInASpanSaysWhatTheSpanCame)
{
    const QDate day(2014, 10, 15);
    // Volume and time cover the same hours, so one phrase holds both totals. The end's date is
    // left out because it is the start's.
    HistoryHour both = Asked(day, 5, 4, 6);
    EXPECT_EQ(SpanTotalText(both), QStringLiteral("итог с 15.10.2014 04:59 по 06:59 (2 ч): 2.800 м³, 120 мин"));
    HistoryHour volumeOnly = both;
    volumeOnly.timeSpan.reset();
    EXPECT_EQ(SpanTotalText(volumeOnly), QStringLiteral("итог с 15.10.2014 04:59 по 06:59 (2 ч): 2.800 м³"));
    HistoryHour apart = both;
    // Different spans get a phrase each. From 03:59 to 00:59 of the next day is 21 hours, and the
    // end now carries its date.
    apart.timeSpan = CounterSpan<int>{HourPointOf(day, 3), HourPointOf(day.addDays(1), 0), 1260, 1};
    EXPECT_EQ(SpanTotalText(apart), QStringLiteral("итог V с 15.10.2014 04:59 по 06:59 (2 ч): 2.800 м³; "
                                                   "итог Tн с 15.10.2014 03:59 по 16.10.2014 00:59 (21 ч): 1260 мин"));
    EXPECT_EQ(SpanTotalText(Asked(day, 5)), QString());
}

TEST(HoursCalendarTest, SpansNameTheHoursAsTheTableDoes)
{
    const QDate day(2015, 3, 5);
    // An hour outside the day is named through the day offset: at(1, 0) directly follows at(0,
    // 23), which lets a run go on over midnight.
    const auto at = [&](int dayOffset, int hour) { return HourPointOf(day.addDays(dayOffset), hour); };
    struct Case {
        const char* name;
        QList<HourPoint> hours;
        // Limits the runs written out, not the hours: a run of four hours takes one place, and the
        // last case shows two of its four runs and counts the other 2.
        int maxSpans;
        QString text;
    };
    const Case cases[] = {
        {"none", {}, 6, QString()},
        {"one hour", {at(0, 4)}, 6, QStringLiteral("05.03.2015 04:59")},
        {"a run", {at(0, 4), at(0, 5), at(0, 6), at(0, 7)}, 6, QStringLiteral("05.03.2015 04:59\u201307:59")},
        {"over midnight", {at(0, 22), at(0, 23), at(1, 0), at(1, 1)}, 6,
         QStringLiteral("05.03.2015 22:59\u201306.03.2015 01:59")},
        {"two runs", {at(0, 1), at(0, 3), at(0, 4)}, 6,
         QStringLiteral("05.03.2015 01:59, 05.03.2015 03:59\u201304:59")},
        {"more than shown", {at(0, 1), at(0, 3), at(0, 5), at(0, 7)}, 2,
         QStringLiteral("05.03.2015 01:59, 05.03.2015 03:59 и ещё 2")},
    };
    for (const Case& c : cases) {
        // Names the failing case in the output, as the loop shares one assertion.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HourSpansText(c.hours, c.maxSpans), c.text);
    }
    // Both ends of a span are included, so an hour standing alone has the same first and last.
    const QList<HourSpan> spans = HourSpans({at(0, 1), at(0, 2), at(0, 9)});
    ASSERT_EQ(spans.size(), 2);
    EXPECT_EQ(spans[0].first, at(0, 1));
    EXPECT_EQ(spans[0].last, at(0, 2));
    EXPECT_EQ(spans[1].first, at(0, 9));
    EXPECT_EQ(spans[1].last, at(0, 9));
}

} // namespace
