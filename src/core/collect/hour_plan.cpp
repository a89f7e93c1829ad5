/*
 * Turns the hours already held into ranges of archive records to ask. PlanHours first settles a
 * window between the archive's first hour and the present one, then walks the sorted held hours
 * inside it and makes ranges of the gaps. Hour points are treated as consecutive integers, so
 * differences are counts of hours.
 */
#include "collect/hour_plan.h"

#include "archive/present_hour.h"

#include <QSet>

#include <algorithm>

HourPoint PresentHour(const QDateTime& now)
{
    return HourPointOf(now.date(), now.time().hour()) - 1;
}

HourPoint ArchiveFirstHour(const QDateTime& now)
{
    return HourPointOf(EarliestPeriodStart(now), 0);
}

int HourPlan::RecordsAsked() const
{
    int records = 0;
    for (const PlannedRange& range : ranges)
        records += range.Records();
    return records;
}

int MissingHourCount(const QList<HourPoint>& held, HourPoint from, HourPoint to)
{
    if (to < from)
        return 0;
    // A set, so an hour listed twice in `held` is taken off once.
    QSet<HourPoint> inside;
    for (HourPoint point : held) {
        if (point >= from && point <= to)
            inside.insert(point);
    }
    return int(to - from + 1) - int(inside.size());
}

HourPlan PlanHours(const HourPlanInput& input)
{
    HourPlan plan;
    const HourPoint archiveFirst = ArchiveFirstHour(input.now);
    plan.to = PresentHour(input.now);
    const QDate sinceDate = input.since.value_or(input.now.date().addDays(-DefaultSinceDays));
    HourPoint from = HourPointOf(sinceDate, 0);
    if (input.newestHeld)
        from = std::min(from, *input.newestHeld);
    plan.from = std::max(from, archiveFirst);
    if (plan.to < plan.from)
        return plan;

    QList<HourPoint> held;
    for (HourPoint point : input.held) {
        if (point >= plan.from && point <= plan.to)
            held.append(point);
    }
    std::sort(held.begin(), held.end());
    // The walk below needs ascending order, and a duplicate would make `missing` too small.
    held.erase(std::unique(held.begin(), held.end()), held.end());
    plan.missing = int(plan.to - plan.from + 1) - int(held.size());

    // Walk the gaps between held hours.
    auto addGap = [&](HourPoint first, HourPoint last) {
        HourPoint base = std::max(first - 1, archiveFirst);
        while (true) {
            PlannedRange range{base, last};
            // With a limit of 3, base 9 and last 14 give 9..11, 11..13 and 13..14. A limit of 1
            // counts as none, because a piece of one record would leave the base where it was and
            // the loop would not end.
            if (input.maxRecords > 1 && range.Records() > input.maxRecords)
                range.last = base + input.maxRecords - 1;
            plan.ranges.append(range);
            if (range.last == last)
                break;
            base = range.last;
        }
    };
    HourPoint next = plan.from;
    for (HourPoint point : std::as_const(held)) {
        if (point > next)
            addGap(next, point - 1);
        next = point + 1;
    }
    if (next <= plan.to)
        addGap(next, plan.to);
    return plan;
}
