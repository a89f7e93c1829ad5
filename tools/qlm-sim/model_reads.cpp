/*
 * Builds a finished read of the archive with no serial line involved: each field comes straight
 * from the ArchiveModel. ModelRead first settles how many records the plan yields and how the read
 * ended, then walks them, turning a position into a date and hour, these into an hour index
 * through ModelIndexOf, and the index into fields and table cells. The plan's two lists of
 * positions decide which records stay without answers.
 */
#include "model_reads.h"

#include "archive/hour_index.h"
#include "protocol/field_parse.h"

int ModelIndexOf(QDate date, int hour)
{
    return HourIndexOf(date.month(), date.day(), hour);
}

KeptRead ModelRead(const ArchiveModel& model, const ModelReadPlan& plan)
{
    KeptRead read;
    read.meter.serial = plan.serial;
    read.meter.port = QStringLiteral("/dev/ttyUSB0");
    read.meter.address = 1;
    read.meter.diameter = QStringLiteral("50");
    read.dayMode = plan.dayMode;
    read.startDate = plan.start;
    read.startHour = plan.startHour;
    read.reverse = plan.reverse;
    read.readAt = plan.readAt.isValid() ? plan.readAt : QDateTime(QDate(2014, 12, 20), QTime(9, 0));
    read.recordsAsked = plan.dayMode ? 25 : plan.start.daysInMonth() + 1;
    const int count = plan.records < 0 ? read.recordsAsked : plan.records;
    // A plan for 10 of a day's 25 records counts as stopped; one for as many as the period has, or
    // more, counts as whole.
    read.ending = count < read.recordsAsked ? ReadEnding::Stopped : ReadEnding::Whole;
    read.fromText = QStringLiteral("%1:59 %2").arg(plan.startHour, 2, 10, QLatin1Char('0')).arg(plan.start.toString(QStringLiteral("dd-MM")));
    read.totals = {QStringLiteral("За %1").arg(count - 1), QStringLiteral("0"), QStringLiteral("1.000"),
                   QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("1.00")};

    QString previousLabel;
    for (int k = 0; k < count; ++k) {
        KeptRecord record;
        if (plan.dayMode) {
            // From start hour 8, k = 16 is hour 24 of the start day, k = 17 is hour 0 of the next
            // day and k = 24 its hour 7.
            const int hour = plan.startHour + k;
            record.date = hour <= 24 ? plan.start : plan.start.addDays(1);
            record.hour = hour <= 24 ? hour : hour - 25;
        } else {
            record.date = plan.start.addDays(k);
            record.hour = plan.startHour;
        }
        record.hourIndex = ModelIndexOf(record.date, record.hour);
        record.label = plan.dayMode ? QString::number(k + 1).rightJustified(8) : QStringLiteral("   ") + record.date.toString(QStringLiteral("dd-MM"));
        record.cells = {previousLabel, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("00"), QStringLiteral("0")};
        // Set before the unanswered check, so the next row's first cell names this record even
        // when it got no answer.
        previousLabel = record.label;
        if (plan.unanswered.contains(k)) {
            read.records.append(record);
            continue;
        }
        const bool forward = !plan.reverse;
        record.positioned = true;
        record.volumeAnswered = true;
        record.volumeField = QString::fromLatin1(model.VolumeField(record.hourIndex, forward));
        record.volume = KeptVolumeOf(*record.volumeField);
        record.cells[1] = record.volumeField->trimmed();
        if (!plan.volumeOnly.contains(k)) {
            record.timeAnswered = true;
            record.timeField = QString::fromLatin1(model.TimeField(record.hourIndex, forward));
            const HoursMinutes time = ParseHoursMinutes(*record.timeField);
            record.hoursText = time.hoursText;
            record.minutesText = time.minutesText;
            record.operatingMinutes = KeptMinutesOf(*record.timeField);
            record.cells[3] = time.hoursText;
            record.cells[4] = time.minutesText;
        }
        read.records.append(record);
    }
    return read;
}
