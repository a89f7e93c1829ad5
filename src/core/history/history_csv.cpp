/*
 * Builds the CSV rows of the history's hours and meters, headings first, beside lists that give
 * the kind of each column. The hours are walked once in the order given, and the last held hour of
 * each direction is remembered, so a period's value is a plain difference of two accumulated ones.
 * The hours of a direction must therefore come in ascending order, and a column added to the rows
 * needs its kind at the same place in the list.
 */
#include "history_csv.h"

#include <QHash>
#include <QLocale>

namespace {

const QString kForward = QStringLiteral("прямой");
const QString kReverse = QStringLiteral("обратный");

QString VolumeText(double volume)
{
    // The C locale gives a decimal point on any system, and the shortest form writes only the
    // digits needed to read the same double back: 12.5 stays 12.5.
    return QLocale::c().toString(volume, 'f', QLocale::FloatingPointShortest);
}

// A year of hours comes from a few hundred reads and days: their texts are
// made once each.
class TextCache {
public:
    // The reference points into the hash, so a caller copies the text before asking for another
    // time, whose insertion may move it.
    const QString& ReadAt(std::int64_t ms)
    {
        auto found = readAt_.find(ms);
        if (found == readAt_.end())
            found = readAt_.insert(ms, HistoryTimeText(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)));
        return *found;
    }
    QString Point(HourPoint point)
    {
        const std::int64_t day = point / 24;
        // Only the latest day is held, which suits hours that come sorted; -1 matches no day of a
        // positive point, so the first call makes its text.
        if (day != day_) {
            day_ = day;
            dayText_ = DateOfPoint(point).toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T');
        }
        const int hour = HourOfPoint(point);
        return dayText_ + QLatin1Char(char('0' + hour / 10)) + QLatin1Char(char('0' + hour % 10)) + QLatin1String(":59");
    }

private:
    QHash<std::int64_t, QString> readAt_;
    std::int64_t day_ = -1;
    QString dayText_;
};

QString ReadsText(const HistoryHour& hour)
{
    // Zero stands for no read: 0 and 7 give "7", 7 and 7 give "7", 9 and 7 give "7 9".
    if (hour.volumeRead == 0 || hour.timeRead == 0 || hour.volumeRead == hour.timeRead)
        return QString::number(hour.volumeRead != 0 ? hour.volumeRead : hour.timeRead);
    return QStringLiteral("%1 %2").arg(std::min(hour.volumeRead, hour.timeRead)).arg(std::max(hour.volumeRead, hour.timeRead));
}

} // namespace

QString HistoryTimeText(const QDateTime& time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QList<QStringList> HistoryHoursCsvRows(const QList<HistoryHour>& hours,
                                       const std::array<std::optional<HistoryHour>, 2>& before)
{
    QList<QStringList> rows{{QStringLiteral("с"), QStringLiteral("по"), QStringLiteral("направление"),
                             QStringLiteral("V м3"), QStringLiteral("V за период, м3"), QStringLiteral("Tн,ч"),
                             QStringLiteral("Tн,мин"), QStringLiteral("T за период, мин"), QStringLiteral("чтение"),
                             QStringLiteral("прочитано"), QStringLiteral("расхождение")}};
    std::array<std::optional<HistoryHour>, 2> previous = before;
    TextCache texts;
    rows.reserve(hours.size() + 1);
    for (const HistoryHour& hour : hours) {
        // An hour asked and not answered has no row: the next held hour's
        // period starts at the last one held, and says so.
        if (!hour.Held())
            continue;
        // A reference, so storing the hour at the end of the loop moves this direction's period
        // start and leaves the other's alone.
        std::optional<HistoryHour>& last = previous[hour.reverse ? 1 : 0];
        QStringList row;
        row.reserve(11);
        row << (last ? HourPointText(last->point) : QString()) << texts.Point(hour.point)
            << (hour.reverse ? kReverse : kForward);
        row << (hour.volume ? VolumeText(*hour.volume) : QString());
        // Compared with the previous held hour only: if that one lacks the volume the cell stays
        // empty, though an earlier hour may have it. From 100.5 to 101.25 gives 0.750.
        row << (hour.volume && last && last->volume ? QString::number(*hour.volume - *last->volume, 'f', 3) : QString());
        if (hour.operatingMinutes) {
            // 125 minutes become 2 and 05.
            row << QString::number(*hour.operatingMinutes / 60)
                << QStringLiteral("%1").arg(*hour.operatingMinutes % 60, 2, 10, QLatin1Char('0'));
        } else {
            // Two empty cells keep the later columns in their places.
            row << QString() << QString();
        }
        row << (hour.operatingMinutes && last && last->operatingMinutes
                    ? QString::number(*hour.operatingMinutes - *last->operatingMinutes)
                    : QString());
        row << ReadsText(hour) << texts.ReadAt(hour.readAtMs)
            << (hour.conflict ? QStringLiteral("да") : QString());
        rows.append(row);
        last = hour;
    }
    return rows;
}

QList<CsvKind> HistoryHoursCsvKinds()
{
    using enum CsvKind;
    return {DateTime, DateTime, Text, Number, Number, Number, Number, Number, Text, DateTime, Text};
}

QList<QStringList> HistoryMetersCsvRows(const QList<HistoryMeter>& meters)
{
    QList<QStringList> rows{{QStringLiteral("заводской номер"), QStringLiteral("линия"),
                             QStringLiteral("адрес или номер"), QStringLiteral("последнее чтение"),
                             QStringLiteral("чтений")}};
    for (const HistoryMeter& meter : meters) {
        // A modem's target carries both the number and the meter's address; other links show the
        // address alone.
        const QString target = meter.link == KeptLink::Modem
                                   ? QStringLiteral("%1 / %2").arg(meter.phoneNumber).arg(meter.address)
                                   : QString::number(meter.address);
        rows.append({meter.serial, meter.port, target,
                     meter.lastReadAt.isValid() ? HistoryTimeText(meter.lastReadAt) : QString(),
                     QString::number(meter.reads)});
    }
    return rows;
}

QList<CsvKind> HistoryMetersCsvKinds()
{
    // The serial number and the address stay texts: they name, they do not count.
    using enum CsvKind;
    return {Text, Text, Text, DateTime, Number};
}
