/*
 * Turns the result of a collection run into a text table, a CSV document and Prometheus metrics,
 * and derives the warning flags of a meter from its stored hours. ReportText, ReportCsv and
 * MetricsText read the same RunReport without changing it. FlagsOf works apart from them on
 * history hours, while the tables show the flags already stored with the meter. LastSuccessOf
 * reads back the one value that MetricsText takes from outside the report.
 */
#include "collect/collect_report.h"

#include "export/delimited_text.h"

#include <QMap>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLastDayHours = 24;
constexpr int kWeekHours = 7 * 24;

struct HeldVolume {
    HourPoint point;
    double volume;
};

// Judges the volumes of one direction, which must come sorted by point with the oldest first. The
// three flags are found independently, and too short a history leaves a flag unset.
HourFlags FlagsOfDirection(const QList<HeldVolume>& volumes)
{
    HourFlags flags;
    if (volumes.isEmpty())
        return flags;
    for (qsizetype i = 1; i < volumes.size(); ++i) {
        if (volumes[i].volume < volumes[i - 1].volume)
            flags.counterBackwards = true;
    }
    const HeldVolume& newest = volumes.last();

    // Each of the 24 hours up to the newest needs its own change: the hour
    // before it held too, and the counter moved.
    const qsizetype dayFirst = volumes.size() - 1 - kLastDayHours;
    // 24 changes need 25 volumes. With points 100 to 124 held, dayFirst is 0 and 100 equals 124 -
    // 24; with 110 missing and 99 held, the entry there is 99 and the flag stays off.
    if (dayFirst >= 0 && volumes[dayFirst].point == newest.point - kLastDayHours) {
        flags.flowEveryHour = true;
        for (qsizetype i = dayFirst + 1; i < volumes.size(); ++i) {
            if (volumes[i].point != volumes[i - 1].point + 1 || !(volumes[i].volume > volumes[i - 1].volume))
                flags.flowEveryHour = false;
        }
    }

    // The newest held hour against the latest held a week or more before it.
    for (qsizetype i = volumes.size() - 1; i >= 0; --i) {
        // Searching from the newest end finds the closest hour that is old enough: for 500 it is
        // the first at or below 332, even if 332 itself is missing. If none is that old, noFlow
        // stays false.
        if (volumes[i].point <= newest.point - kWeekHours) {
            flags.noFlow = newest.volume == volumes[i].volume;
            break;
        }
    }
    return flags;
}

QString HourText(const std::optional<HourPoint>& point)
{
    return point ? HourPointText(*point) : QString();
}

QString FlagsText(const HourFlags& flags)
{
    QStringList texts;
    if (flags.flowEveryHour)
        texts.append(QStringLiteral("flow in every hour of the last 24"));
    if (flags.counterBackwards)
        texts.append(QStringLiteral("counter went backwards"));
    if (flags.noFlow)
        texts.append(QStringLiteral("no flow for 7 days"));
    return texts.join(QStringLiteral("; "));
}

QString WhyText(const MeterReport& meter)
{
    if (meter.outcome == CollectOutcome::Complete)
        return {};
    QString why = OutcomeText(meter.outcome);
    if (!meter.note.isEmpty())
        why += QStringLiteral(" (%1)").arg(meter.note);
    return why;
}

QString AgeText(const MeterReport& meter, HourPoint presentHour)
{
    const std::optional<int> age = NewestHourAge(meter, presentHour);
    return age ? QString::number(*age) : QString();
}

// Cuts to a tenth instead of rounding: 0.9996 becomes 999.6, then 999, and shows as 99.9, while
// 1.0 shows as 100.0.
QString SharePercent(double share)
{
    // A share just under 1 is never shown as 100 %.
    const double percent = std::floor(share * 1000.0) / 10.0;
    return QString::number(percent, 'f', 1);
}

// Fifteen significant digits, since the default of QString::number is six: 12345.678 would come
// out as 12345.7.
QString Number(double value)
{
    return QString::number(value, 'g', 15);
}

} // namespace

QString OutcomeText(CollectOutcome outcome)
{
    switch (outcome) {
    case CollectOutcome::Complete: return QStringLiteral("complete");
    case CollectOutcome::Partial: return QStringLiteral("partial");
    case CollectOutcome::Silent: return QStringLiteral("silent");
    case CollectOutcome::LineLost: return QStringLiteral("line lost");
    case CollectOutcome::WrongSerial: return QStringLiteral("wrong serial");
    case CollectOutcome::OutsideWindow: return QStringLiteral("outside its window");
    case CollectOutcome::Stopped: return QStringLiteral("stopped");
    }
    return {};
}

// The names for machines, written to the CSV and to the outcome label of the metrics; in
// Prometheus a changed label value begins a new time series.
QString OutcomeLabel(CollectOutcome outcome)
{
    switch (outcome) {
    case CollectOutcome::Complete: return QStringLiteral("complete");
    case CollectOutcome::Partial: return QStringLiteral("partial");
    case CollectOutcome::Silent: return QStringLiteral("silent");
    case CollectOutcome::LineLost: return QStringLiteral("line_lost");
    case CollectOutcome::WrongSerial: return QStringLiteral("wrong_serial");
    case CollectOutcome::OutsideWindow: return QStringLiteral("outside_window");
    case CollectOutcome::Stopped: return QStringLiteral("stopped");
    }
    return {};
}

HourFlags FlagsOf(const QList<HistoryHour>& hours)
{
    HourFlags flags;
    // The two directions are judged apart; mixed in one list, volumes of different counters would
    // be compared and look like jumps and drops. A flag is set when either direction earns it.
    for (const bool reverse : {false, true}) {
        QList<HeldVolume> volumes;
        for (const HistoryHour& hour : hours) {
            if (hour.reverse == reverse && hour.volume)
                volumes.append({hour.point, *hour.volume});
        }
        std::sort(volumes.begin(), volumes.end(), [](const HeldVolume& a, const HeldVolume& b) { return a.point < b.point; });
        const HourFlags direction = FlagsOfDirection(volumes);
        flags.flowEveryHour = flags.flowEveryHour || direction.flowEveryHour;
        flags.counterBackwards = flags.counterBackwards || direction.counterBackwards;
        flags.noFlow = flags.noFlow || direction.noFlow;
    }
    return flags;
}

double RunReport::HeldShare() const
{
    qint64 held = 0;
    qint64 all = 0;
    for (const MeterReport& meter : meters) {
        held += meter.held;
        all += meter.held + meter.missing;
    }
    // No hours at all count as fully held, which also avoids dividing by zero. 160 held and 8
    // missing give 160 / 168, about 0.952.
    return all == 0 ? 1.0 : double(held) / double(all);
}

std::optional<int> NewestHourAge(const MeterReport& meter, HourPoint presentHour)
{
    if (!meter.newestHeld)
        return std::nullopt;
    return int(std::max<HourPoint>(presentHour - *meter.newestHeld, 0));
}

QString ReportText(const RunReport& report)
{
    QList<QStringList> rows;
    rows.append({QStringLiteral("meter"), QStringLiteral("serial"), QStringLiteral("held"), QStringLiteral("asked"),
                 QStringLiteral("missing"), QStringLiteral("tries"), QStringLiteral("newest hour"), QStringLiteral("age, h"),
                 QStringLiteral("why"), QStringLiteral("flags")});
    qint64 held = 0;
    qint64 all = 0;
    for (const MeterReport& meter : report.meters) {
        rows.append({meter.name, meter.serial, QString::number(meter.held), QString::number(meter.asked),
                     QString::number(meter.missing), QString::number(meter.tries), HourText(meter.newestHeld),
                     AgeText(meter, report.presentHour), WhyText(meter), FlagsText(meter.flags)});
        held += meter.held;
        all += meter.held + meter.missing;
    }
    // Numbers to the right, texts to the left; the blanks after a line's last text go.
    const QList<bool> numeric = {false, false, true, true, true, true, false, true, false, false};
    // widths and numeric are indexed by column, so both need one entry for each of the headings
    // above; a new column means a new entry in numeric.
    QList<qsizetype> widths(numeric.size(), 0);
    for (const QStringList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());
    }
    QString text;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (qsizetype i = 0; i < row.size(); ++i)
            cells.append(numeric[i] ? row[i].rightJustified(widths[i]) : i + 1 == row.size() ? row[i] : row[i].leftJustified(widths[i]));
        text += cells.join(QStringLiteral("  ")).trimmed() + QLatin1Char('\n');
    }
    text += QStringLiteral("meter-hours held: %1 % (%2 of %3)\n")
                .arg(SharePercent(report.HeldShare()))
                .arg(held)
                .arg(all);
    return text;
}

QByteArray ReportCsv(const RunReport& report)
{
    QList<QStringList> rows;
    rows.append({QStringLiteral("meter"), QStringLiteral("serial"), QStringLiteral("group"), QStringLiteral("held"),
                 QStringLiteral("asked"), QStringLiteral("missing"), QStringLiteral("outcome"), QStringLiteral("note"),
                 QStringLiteral("tries"), QStringLiteral("newest hour"), QStringLiteral("age (h)"),
                 QStringLiteral("flow every hour of 24"), QStringLiteral("counter backwards"), QStringLiteral("no flow 7 days")});
    const auto yes = [](bool flag) { return flag ? QStringLiteral("yes") : QString(); };
    for (const MeterReport& meter : report.meters) {
        // The cells must keep the order of the headings above. Outcome and note have columns of
        // their own here, and "complete" is written out, unlike in ReportText.
        rows.append({meter.name, meter.serial, meter.group, QString::number(meter.held), QString::number(meter.asked),
                     QString::number(meter.missing), OutcomeLabel(meter.outcome), meter.note, QString::number(meter.tries),
                     HourText(meter.newestHeld), AgeText(meter, report.presentHour), yes(meter.flags.flowEveryHour),
                     yes(meter.flags.counterBackwards), yes(meter.flags.noFlow)});
    }
    return CsvDocument(rows);
}

// Escapes what the Prometheus text format needs escaped in a quoted label value. One pass over the
// characters keeps an added backslash from being escaped again: a\b becomes a\\b.
QString MetricLabelValue(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('"'))
            escaped += QStringLiteral("\\\"");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else
            escaped += c;
    }
    return escaped;
}

qint64 HourEndSeconds(HourPoint point)
{
    // The point marks the start of the hour, in local time. The hour is added to the date and time
    // together, not to the QTime: for hour 23 that would be 24:00, which is invalid, while this
    // gives midnight of the next day.
    return QDateTime(DateOfPoint(point), QTime(HourOfPoint(point), 0)).addSecs(3600).toSecsSinceEpoch();
}

QByteArray MetricsText(const RunReport& report, std::optional<qint64> lastSuccess)
{
    QString text;
    // Begins a metric family. Its samples must follow before the next family starts, as the format
    // wants them in one group; hence the separate loops over the meters below.
    const auto family = [&](const char* name, const char* help) {
        text += QStringLiteral("# HELP %1 %2\n# TYPE %1 gauge\n").arg(QLatin1String(name), QLatin1String(help));
    };
    const auto meterLabels = [](const MeterReport& meter) {
        return QStringLiteral("meter=\"%1\",serial=\"%2\"").arg(MetricLabelValue(meter.name), MetricLabelValue(meter.serial));
    };

    family("qlm_meter_newest_hour_timestamp_seconds", "End of the newest hour of the meter the history holds.");
    for (const MeterReport& meter : report.meters) {
        // A meter with nothing held gets no sample; a 0 would read as a time in 1970.
        if (meter.newestHeld)
            text += QStringLiteral("qlm_meter_newest_hour_timestamp_seconds{%1} %2\n")
                        .arg(meterLabels(meter))
                        .arg(HourEndSeconds(*meter.newestHeld));
    }
    family("qlm_meter_missing_hours", "Hours of the last 7 days the history does not hold.");
    for (const MeterReport& meter : report.meters)
        text += QStringLiteral("qlm_meter_missing_hours{%1} %2\n").arg(meterLabels(meter)).arg(meter.missingLastWeek);
    family("qlm_meter_last_outcome", "How the meter's collection ended in the last run: 1 for its outcome.");
    for (const MeterReport& meter : report.meters) {
        // One sample for each outcome, 1 for the meter's own and 0 for the rest, so an old outcome
        // goes back to 0 when it changes. The cast needs the enum to run from 0 to
        // CollectOutcomeCount - 1 without gaps.
        for (int i = 0; i < CollectOutcomeCount; ++i) {
            const CollectOutcome outcome = CollectOutcome(i);
            text += QStringLiteral("qlm_meter_last_outcome{%1,outcome=\"%2\"} %3\n")
                        .arg(meterLabels(meter), OutcomeLabel(outcome))
                        .arg(meter.outcome == outcome ? 1 : 0);
        }
    }
    family("qlm_collect_duration_seconds", "How long the last run took.");
    text += QStringLiteral("qlm_collect_duration_seconds %1\n").arg(Number(report.started.msecsTo(report.ended) / 1000.0));
    family("qlm_collect_meters", "Meters of the last run by their outcome.");
    for (int i = 0; i < CollectOutcomeCount; ++i) {
        const CollectOutcome outcome = CollectOutcome(i);
        const auto count = std::count_if(report.meters.begin(), report.meters.end(),
                                         [&](const MeterReport& meter) { return meter.outcome == outcome; });
        text += QStringLiteral("qlm_collect_meters{outcome=\"%1\"} %2\n").arg(OutcomeLabel(outcome)).arg(count);
    }
    // Without a value the family is left out whole, header included, and LastSuccessOf then finds
    // nothing in the text.
    if (lastSuccess) {
        family("qlm_collect_last_success_timestamp_seconds", "When the last run that went through every meter ended.");
        text += QStringLiteral("qlm_collect_last_success_timestamp_seconds %1\n").arg(*lastSuccess);
    }
    return text.toUtf8();
}

std::optional<qint64> LastSuccessOf(const QByteArray& metrics)
{
    // MultilineOption lets ^ and $ match at each line, so the sample is found in the middle of the
    // text; the HELP and TYPE lines begin with # and do not match.
    static const QRegularExpression line(QStringLiteral(R"(^qlm_collect_last_success_timestamp_seconds\s+([0-9]+)\s*$)"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(metrics));
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 seconds = match.captured(1).toLongLong(&ok);
    // A number too large for 64 bits makes toLongLong fail, and the result is nothing, as if the
    // line were absent.
    return ok ? std::optional<qint64>(seconds) : std::nullopt;
}
