// The run's report: the flags the hours held raise, the text, the CSV and
// the metrics file.

#include "collect/collect_report.h"

#include <gtest/gtest.h>

namespace {

HourPoint At(int day, int hour)
{
    return HourPointOf(QDate(2015, 3, day), hour);
}

// Forward hours from `from` on, the counter at each.
QList<HistoryHour> Volumes(HourPoint from, const QList<double>& volumes, bool reverse = false)
{
    QList<HistoryHour> hours;
    for (qsizetype i = 0; i < volumes.size(); ++i) {
        HistoryHour hour;
        hour.point = from + i;
        hour.reverse = reverse;
        hour.volume = volumes[i];
        hours.append(hour);
    }
    return hours;
}

QList<double> Rising(int count, double start, double step)
{
    QList<double> volumes;
    for (int i = 0; i < count; ++i)
        volumes.append(start + i * step);
    return volumes;
}

MeterReport Meter(const char* name, const char* serial, int held, int missing, CollectOutcome outcome)
{
    MeterReport meter;
    meter.name = QString::fromUtf8(name);
    meter.serial = QString::fromUtf8(serial);
    meter.held = held;
    meter.missing = missing;
    meter.outcome = outcome;
    return meter;
}

} // namespace

TEST(CollectReportTest, FlagsFromTheHoursHeld)
{
    // 25 hours that each rise: flow in all 24 hours up to the newest.
    EXPECT_EQ(FlagsOf(Volumes(At(9, 11), Rising(25, 100, 0.5))), (HourFlags{true, false, false}));
    // One hour of the 24 without flow, or one of them not held, and the flag stays down.
    QList<double> still = Rising(25, 100, 0.5);
    still[12] = still[11];
    for (qsizetype i = 13; i < still.size(); ++i)
        still[i] = still[i - 1] + 0.5;
    EXPECT_EQ(FlagsOf(Volumes(At(9, 11), still)), HourFlags{});
    QList<HistoryHour> gap = Volumes(At(9, 11), Rising(25, 100, 0.5));
    gap.removeAt(5);
    EXPECT_EQ(FlagsOf(gap), HourFlags{});
    // 24 hours only: the first of them has no change of its own.
    EXPECT_EQ(FlagsOf(Volumes(At(9, 12), Rising(24, 100, 0.5))), HourFlags{});

    // A counter lower than the one before it, across a gap too.
    QList<HistoryHour> back = Volumes(At(9, 0), {100, 101, 102});
    back += Volumes(At(9, 8), {101.5});
    EXPECT_TRUE(FlagsOf(back).counterBackwards);

    // The same counter a week apart, with hours missing between.
    QList<HistoryHour> week = Volumes(At(1, 10), {250, 250});
    week += Volumes(At(8, 11), {250});
    EXPECT_EQ(FlagsOf(week), (HourFlags{false, false, true}));
    // Six days and 23 hours are not a week.
    EXPECT_EQ(FlagsOf(Volumes(At(1, 12), {250}) + Volumes(At(8, 11), {250})), HourFlags{});
    // A week with a litre of flow is no week without flow.
    EXPECT_EQ(FlagsOf(Volumes(At(1, 11), {250}) + Volumes(At(8, 11), {250.001})), HourFlags{});

    // Each direction on its own: the reverse counter's drop is not compared with the forward's.
    QList<HistoryHour> both = Volumes(At(9, 0), {100, 101});
    both += Volumes(At(9, 0), {3, 3}, true);
    EXPECT_EQ(FlagsOf(both), HourFlags{});
}

TEST(CollectReportTest, TheTextReportHasALineAMeterAndTheShareHeld)
{
    RunReport report;
    report.presentHour = At(10, 11);
    MeterReport pump = Meter("pump-3", "20001", 180, 0, CollectOutcome::Complete);
    pump.asked = 13;
    pump.tries = 1;
    pump.newestHeld = At(10, 11);
    MeterReport well = Meter("well", "", 100, 80, CollectOutcome::Silent);
    well.tries = 4;
    well.newestHeld = At(6, 7);
    well.flags.noFlow = true;
    MeterReport swap = Meter("swap", "20003", 0, 180, CollectOutcome::WrongSerial);
    swap.note = QStringLiteral("answered 20009");
    swap.tries = 1;
    report.meters = {pump, well, swap};

    EXPECT_EQ(ReportText(report).toStdString(),
              "meter   serial  held  asked  missing  tries  newest hour       age, h  why                            flags\n"
              "pump-3  20001    180     13        0      1  2015-03-10T11:59       0\n"
              "well             100      0       80      4  2015-03-06T07:59     100  silent                         no flow for 7 days\n"
              "swap    20003      0      0      180      1                            wrong serial (answered 20009)\n"
              "meter-hours held: 51.8 % (280 of 540)\n");
    EXPECT_EQ(ReportCsv(report).toStdString(),
              "\xEF\xBB\xBFmeter,serial,group,held,asked,missing,outcome,note,tries,newest hour,age (h),"
              "flow every hour of 24,counter backwards,no flow 7 days\r\n"
              "pump-3,20001,,180,13,0,complete,,1,2015-03-10T11:59,0,,,\r\n"
              "well,,,100,0,80,silent,,4,2015-03-06T07:59,100,,,yes\r\n"
              "swap,20003,,0,0,180,wrong_serial,answered 20009,1,,,,,\r\n");
}

TEST(CollectReportTest, AShareJustShortOfAllIsNotShownAsAll)
{
    RunReport report;
    report.meters = {Meter("a", "1", 1999, 1, CollectOutcome::Partial)};
    EXPECT_TRUE(ReportText(report).endsWith(QStringLiteral("meter-hours held: 99.9 % (1999 of 2000)\n")));
    report.meters = {Meter("a", "1", 0, 0, CollectOutcome::OutsideWindow)};
    EXPECT_EQ(report.HeldShare(), 1.0);
}

TEST(CollectReportTest, TheMetricsFileHasEveryFamilyWithItsLabelsEscaped)
{
    RunReport report;
    report.started = QDateTime(QDate(2015, 3, 10), QTime(12, 0));
    report.ended = report.started.addMSecs(83250);
    MeterReport odd = Meter("north \"A\\1\"\nB", "20001", 10, 3, CollectOutcome::Silent);
    odd.missingLastWeek = 3;
    odd.newestHeld = At(10, 10);
    report.meters = {odd, Meter("new", "", 0, 5, CollectOutcome::LineLost)};

    const QString text = QString::fromUtf8(MetricsText(report, 1425978000));
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QString labels = QStringLiteral(R"(meter="north \"A\\1\"\nB",serial="20001")");
    const qint64 newestEnd = QDateTime(QDate(2015, 3, 10), QTime(11, 0)).toSecsSinceEpoch();
    for (const QString& line : {
             QStringLiteral("# TYPE qlm_meter_newest_hour_timestamp_seconds gauge"),
             QStringLiteral("qlm_meter_newest_hour_timestamp_seconds{%1} %2").arg(labels).arg(newestEnd),
             QStringLiteral("qlm_meter_missing_hours{%1} 3").arg(labels),
             QStringLiteral(R"(qlm_meter_missing_hours{meter="new",serial=""} 0)"),
             QStringLiteral(R"(qlm_meter_last_outcome{%1,outcome="silent"} 1)").arg(labels),
             QStringLiteral(R"(qlm_meter_last_outcome{%1,outcome="complete"} 0)").arg(labels),
             QStringLiteral(R"(qlm_meter_last_outcome{meter="new",serial="",outcome="line_lost"} 1)"),
             QStringLiteral("qlm_collect_duration_seconds 83.25"),
             QStringLiteral(R"(qlm_collect_meters{outcome="silent"} 1)"),
             QStringLiteral(R"(qlm_collect_meters{outcome="line_lost"} 1)"),
             QStringLiteral(R"(qlm_collect_meters{outcome="complete"} 0)"),
             QStringLiteral("qlm_collect_last_success_timestamp_seconds 1425978000"),
         })
        EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n" << text.toStdString();
    // A meter with no hour held has no newest hour to give.
    EXPECT_FALSE(text.contains(QStringLiteral(R"(qlm_meter_newest_hour_timestamp_seconds{meter="new")")));
    EXPECT_TRUE(text.endsWith(QLatin1Char('\n')));

    // The last success is carried over from the file before.
    EXPECT_EQ(LastSuccessOf(text.toUtf8()), 1425978000);
    const QByteArray without = MetricsText(report, std::nullopt);
    EXPECT_FALSE(without.contains("qlm_collect_last_success_timestamp_seconds"));
    EXPECT_EQ(LastSuccessOf(without), std::nullopt);
}
