#include "archive_model.h"

#include <QDate>
#include "qt_printers.h"

#include <gtest/gtest.h>

TEST(ArchiveModel, GrowsHourByHourAndFitsTheField)
{
    const ArchiveModel model(7);
    int idleHours = 0;
    for (const bool forward : {true, false}) {
        for (int index = 0; index <= 9999; ++index) {
            SCOPED_TRACE(index);
            ASSERT_EQ(model.VolumeField(index, forward).size(), 8);
            ASSERT_EQ(model.TimeField(index, forward).size(), 8);
            ASSERT_LT(model.Volume(index, forward), 10000.0);
            if (index == 0)
                continue;
            ASSERT_GE(model.VolumeMilli(index, forward), model.VolumeMilli(index - 1, forward));
            const int minutes = model.OperatingMinutes(index, forward) - model.OperatingMinutes(index - 1, forward);
            ASSERT_GE(minutes, 0);
            ASSERT_LE(minutes, 60);
            idleHours += minutes == 0;
        }
    }
    EXPECT_GT(idleHours, 100);
    EXPECT_NE(model.VolumeMilli(7000, true), model.VolumeMilli(7000, false));
}

TEST(ArchiveModel, TheFieldsAreTheRawNumbersAsTheMeterWritesThem)
{
    const ArchiveModel model(3);
    EXPECT_EQ(model.VolumeField(744, true), QString::asprintf("%8.3f", model.Volume(744, true)).toLatin1());
    const int minutes = model.OperatingMinutes(744, false);
    EXPECT_EQ(model.TimeField(744, false), QString::asprintf("%05d:%02d", minutes / 60, minutes % 60).toLatin1());
}

TEST(ArchiveModel, TheSeedDecidesEverything)
{
    const ArchiveModel a(1), b(1), c(2);
    // Asked in another order, the same seed gives the same archive.
    EXPECT_EQ(b.VolumeMilli(8928, true), a.VolumeMilli(8928, true));
    EXPECT_EQ(a.OperatingMinutes(17, false), b.OperatingMinutes(17, false));
    EXPECT_NE(a.VolumeMilli(100, true), c.VolumeMilli(100, true));
}

TEST(ArchiveModel, AConstantFlowRunsForwardInEveryHour)
{
    ArchiveModel model(7);
    const std::int64_t before = model.VolumeMilli(100, true);
    model.SetConstantFlow(true);
    // Every hour of a real date sees water; the slots of dates a month does
    // not have (and those past December) repeat the last real hour.
    for (int index = 1; index <= 9999; ++index) {
        SCOPED_TRACE(index);
        const int month = index / 744 + 1;
        const int day = index % 744 / 24 + 1;
        if (month <= 12 && day <= QDate(2015, month, 1).daysInMonth()) {
            ASSERT_GT(model.VolumeMilli(index, true), model.VolumeMilli(index - 1, true));
            ASSERT_GT(model.OperatingMinutes(index, true), model.OperatingMinutes(index - 1, true));
        } else {
            ASSERT_EQ(model.VolumeMilli(index, true), model.VolumeMilli(index - 1, true));
        }
        ASSERT_LT(model.Volume(index, true), 10000.0);
    }
    // The switch takes the hours already drawn along with it.
    EXPECT_NE(model.VolumeMilli(100, true), before);
}

// Only the slots of real dates advance: the last real hour of a month is
// repeated in the slots of the days the month lacks, and the next month goes
// on from it. Day slots are 24 wide, month slots 744.
TEST(ArchiveModel, SlotsOfMissingDatesRepeatTheLastRealHour)
{
    struct Month {
        const char* name;
        int month, days;
    } const months[] = {{"February", 2, 28}, {"April", 4, 30}, {"June", 6, 30}, {"September", 9, 30},
                        {"November", 11, 30}, {"January", 1, 31}, {"December", 12, 31}};
    const ArchiveModel model(5);
    for (const Month& m : months) {
        SCOPED_TRACE(m.name);
        const int first = (m.month - 1) * 744;
        const int lastReal = first + m.days * 24 - 1;
        for (const bool forward : {true, false}) {
            for (int index = lastReal + 1; index < first + 744; ++index) {
                ASSERT_EQ(model.VolumeMilli(index, forward), model.VolumeMilli(lastReal, forward)) << index;
                ASSERT_EQ(model.OperatingMinutes(index, forward), model.OperatingMinutes(lastReal, forward)) << index;
            }
        }
        // The real days of the month do see water.
        EXPECT_GT(model.VolumeMilli(lastReal, true), model.VolumeMilli(first, true));
    }
    // Past December nothing flows.
    EXPECT_EQ(model.VolumeMilli(9999, true), model.VolumeMilli(12 * 744 - 1, true));
}
