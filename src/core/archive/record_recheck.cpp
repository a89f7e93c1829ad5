#include "archive/record_recheck.h"

#include "protocol/field_parse.h"

int HoursBetween(const ReadRecord& earlier, const ReadRecord& later)
{
    return int(earlier.date.daysTo(later.date)) * 24 + later.hour - earlier.hour;
}

bool RecordsContradict(const ReadRecord& earlier, const ReadRecord& later)
{
    const auto volume = [](const ReadRecord& record) { return VolumeOf(record.volumeField.value_or(QString())).value_or(0); };
    if (volume(later) < volume(earlier))
        return true;
    const HoursMinutes before = ParseHoursMinutes(earlier.timeField.value_or(QString()));
    const HoursMinutes after = ParseHoursMinutes(later.timeField.value_or(QString()));
    const qint64 grown = (qint64(after.hours) * 60 + after.minutes) - (qint64(before.hours) * 60 + before.minutes);
    return grown < 0 || grown > qint64(HoursBetween(earlier, later)) * 60;
}

StandingAnswer StandingAnswerOf(const QList<std::optional<QString>>& answers)
{
    for (qsizetype i = 0; i < answers.size(); ++i) {
        for (qsizetype j = i + 1; j < answers.size(); ++j) {
            if (answers[i] && answers[j] && *answers[i] == *answers[j])
                return {false, answers[i]};
        }
    }
    return {answers.size() < 3, std::nullopt};
}
