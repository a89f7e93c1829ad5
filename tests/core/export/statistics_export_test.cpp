#include "export/statistics_export.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

namespace {

// A table whose every cell names itself, padded as the grid pads numbers;
// row 0 holds the headings of a one-day read.
QString Cell(int column, int row)
{
    static const QStringList headings{QStringLiteral("Дата"), QStringLiteral("V м3"), QStringLiteral("Vчас.м3"),
                                      QStringLiteral("Tн,ч"), QStringLiteral("Tн,мин"), QStringLiteral("Tн,ч.мин")};
    if (row == 0)
        return headings[column];
    return QStringLiteral("  r%1c%2 ").arg(row).arg(column);
}

// The places a read positions, from (date, hour): a one-day read moves on an
// hour at a time and reads hour 24 before hour 0 of the next day, a month
// read a day at a time.
ReadRecords DayRead(QDate date, int hour, int count)
{
    ReadRecords records;
    for (int k = 0; k < count; ++k) {
        records.append(ReadRecord{date, hour});
        if (++hour > 24) {
            hour = 0;
            date = date.addDays(1);
        }
    }
    return records;
}

ReadRecords MonthRead(QDate date, int hour, int count)
{
    ReadRecords records;
    for (int k = 0; k < count; ++k)
        records.append(ReadRecord{date.addDays(k), hour});
    return records;
}

QStringList Times(const QStringList& row)
{
    return row.mid(0, 2);
}

TEST(StatisticsExport, RecordTimesCarryTheYearAndMinute59)
{
    struct Case {
        QDate date;
        int hour;
        const char* text;
    } const cases[] = {
        {{2014, 10, 14}, 0, "2014-10-14T00:59"},
        {{2014, 10, 14}, 5, "2014-10-14T05:59"},
        {{2014, 10, 14}, 23, "2014-10-14T23:59"},
        {{2014, 10, 14}, 24, "2014-10-15T00:59"},
        {{2014, 12, 31}, 24, "2015-01-01T00:59"},
        {{2016, 2, 28}, 24, "2016-02-29T00:59"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordDateTime(ReadRecord{c.date, c.hour}), QString::fromLatin1(c.text)) << c.text;
}

TEST(StatisticsExport, DayReadFromHour5WrapsIntoTheNextDay)
{
    const QList<QStringList> rows = StatisticsCsvRows(Cell, DayRead({2014, 10, 14}, 5, 25));
    ASSERT_EQ(rows.size(), 27); // the headings, the base, 24 hours and the totals
    EXPECT_EQ(rows[0], QStringList({QStringLiteral("с"), QStringLiteral("по"), QStringLiteral("V м3"),
                                    QStringLiteral("Vчас.м3"), QStringLiteral("Tн,ч"), QStringLiteral("Tн,мин"),
                                    QStringLiteral("Tн,ч.мин")}));
    EXPECT_EQ(rows[1], QStringList({QString(), QStringLiteral("2014-10-14T05:59"), QStringLiteral("r1c1"),
                                    QStringLiteral("r1c2"), QStringLiteral("r1c3"), QStringLiteral("r1c4"),
                                    QStringLiteral("r1c5")}));
    EXPECT_EQ(Times(rows[2]), QStringList({QStringLiteral("2014-10-14T05:59"), QStringLiteral("2014-10-14T06:59")}));
    EXPECT_EQ(Times(rows[19]), QStringList({QStringLiteral("2014-10-14T22:59"), QStringLiteral("2014-10-14T23:59")}));
    EXPECT_EQ(Times(rows[20]), QStringList({QStringLiteral("2014-10-14T23:59"), QStringLiteral("2014-10-15T00:59")}));
    // Hour 24 and the next day's hour 0 are one slot, read twice.
    EXPECT_EQ(Times(rows[21]), QStringList({QStringLiteral("2014-10-15T00:59"), QStringLiteral("2014-10-15T00:59")}));
    EXPECT_EQ(Times(rows[22]), QStringList({QStringLiteral("2014-10-15T00:59"), QStringLiteral("2014-10-15T01:59")}));
    EXPECT_EQ(Times(rows[25]), QStringList({QStringLiteral("2014-10-15T03:59"), QStringLiteral("2014-10-15T04:59")}));
    EXPECT_EQ(rows[26], QStringList({QStringLiteral("2014-10-14T05:59"), QStringLiteral("2014-10-15T04:59"),
                                     QStringLiteral("r26c1"), QStringLiteral("r26c2"), QStringLiteral("r26c3"),
                                     QStringLiteral("r26c4"), QStringLiteral("r26c5")}));
}

TEST(StatisticsExport, MonthReadAcrossTheYearEnd)
{
    // 10 December at 07:00 to 10 January: 32 records.
    const QList<QStringList> rows = StatisticsCsvRows(Cell, MonthRead({2014, 12, 10}, 7, 32));
    ASSERT_EQ(rows.size(), 34);
    EXPECT_EQ(Times(rows[1]), QStringList({QString(), QStringLiteral("2014-12-10T07:59")}));
    EXPECT_EQ(Times(rows[2]), QStringList({QStringLiteral("2014-12-10T07:59"), QStringLiteral("2014-12-11T07:59")}));
    EXPECT_EQ(Times(rows[23]), QStringList({QStringLiteral("2014-12-31T07:59"), QStringLiteral("2015-01-01T07:59")}));
    EXPECT_EQ(Times(rows[32]), QStringList({QStringLiteral("2015-01-09T07:59"), QStringLiteral("2015-01-10T07:59")}));
    EXPECT_EQ(Times(rows[33]), QStringList({QStringLiteral("2014-12-10T07:59"), QStringLiteral("2015-01-10T07:59")}));
    EXPECT_EQ(rows[33].mid(2).join(QLatin1Char(' ')), QStringLiteral("r33c1 r33c2 r33c3 r33c4 r33c5"));
}

TEST(StatisticsExport, ReadStoppedEarlyEndsWithItsTotalsRow)
{
    // "Стоп" during record 10 of a month read: records 0 to 10, totals in row 12.
    const ReadRecords records = MonthRead({2014, 10, 1}, 0, 11);
    EXPECT_EQ(LastWrittenRow(records), 12);
    const QList<QStringList> rows = StatisticsCsvRows(Cell, records);
    ASSERT_EQ(rows.size(), 13);
    EXPECT_EQ(Times(rows[11]), QStringList({QStringLiteral("2014-10-10T00:59"), QStringLiteral("2014-10-11T00:59")}));
    EXPECT_EQ(rows[12], QStringList({QStringLiteral("2014-10-01T00:59"), QStringLiteral("2014-10-11T00:59"),
                                     QStringLiteral("r12c1"), QStringLiteral("r12c2"), QStringLiteral("r12c3"),
                                     QStringLiteral("r12c4"), QStringLiteral("r12c5")}));

    // A read of its base record alone: the base and the totals over it.
    const QList<QStringList> one = StatisticsCsvRows(Cell, MonthRead({2014, 10, 1}, 0, 1));
    ASSERT_EQ(one.size(), 3);
    EXPECT_EQ(Times(one[1]), QStringList({QString(), QStringLiteral("2014-10-01T00:59")}));
    EXPECT_EQ(Times(one[2]), QStringList({QStringLiteral("2014-10-01T00:59"), QStringLiteral("2014-10-01T00:59")}));
}

TEST(StatisticsExport, BeforeAnyReadOnlyTheHeadings)
{
    EXPECT_EQ(LastWrittenRow({}), 0);
    EXPECT_EQ(StatisticsCsvRows(Cell, {}).size(), 1);
    EXPECT_EQ(WholeTable(Cell, {}), QList<QStringList>({QStringList{
                                        QStringLiteral("Дата"), QStringLiteral("V м3"), QStringLiteral("Vчас.м3"),
                                        QStringLiteral("Tн,ч"), QStringLiteral("Tн,мин"), QStringLiteral("Tн,ч.мин")}}));
}

TEST(StatisticsExport, WholeTableRunsToTheTotalsRowTrimmed)
{
    const QList<QStringList> rows = WholeTable(Cell, DayRead({2014, 10, 14}, 0, 3));
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[4], QStringList({QStringLiteral("r4c0"), QStringLiteral("r4c1"), QStringLiteral("r4c2"),
                                    QStringLiteral("r4c3"), QStringLiteral("r4c4"), QStringLiteral("r4c5")}));
    EXPECT_EQ(TableBlock(Cell, 2, 3, 1, 2),
              QList<QStringList>({{QStringLiteral("r2c1"), QStringLiteral("r2c2")},
                                  {QStringLiteral("r3c1"), QStringLiteral("r3c2")}}));
}

TEST(StatisticsExport, FileNameFromSerialAndFirstRecord)
{
    const ReadRecords day = DayRead({2014, 10, 14}, 5, 2);
    EXPECT_EQ(ExportFileName(QStringLiteral("12345"), day, QStringLiteral("pdf")), QStringLiteral("QLM_12345_2014-10-14.pdf"));
    EXPECT_EQ(ExportFileName(QStringLiteral(" 1234"), day, QStringLiteral("csv")), QStringLiteral("QLM_1234_2014-10-14.csv"));
    EXPECT_EQ(ExportFileName(QStringLiteral("   98"), {}, QStringLiteral("csv")), QStringLiteral("QLM_98.csv"));
}

} // namespace
