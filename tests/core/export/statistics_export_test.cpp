/*
 * Checks what becomes of a finished read when it is exported: CSV rows, copied text and file
 * names. The functions under test take a cell function, called with column and row, and the
 * records of the read. Row 0 holds the headings, record k stands in row k + 1 and the totals
 * follow the last record. Most tests use cells that name their own place, so an expected value
 * shows which cell it came from. The last tests use a table of real figures with unanswered
 * records, where leftover zeros must not reach the output.
 */
#include "export/statistics_export.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

namespace {

// A table whose every cell names itself, padded as the grid pads numbers;
// row 0 holds the headings of a one-day read.
QString Cell(int column, int row)
{
    // Six columns, against the ten of a CSV row, which adds start and end times, decimal hours,
    // direction and span and drops the date label.
    static const QStringList headings{QStringLiteral("Дата"), QStringLiteral("V м3"), QStringLiteral("Vчас.м3"),
                                      QStringLiteral("Tн,ч"), QStringLiteral("Tн,мин"), QStringLiteral("Tн,ч.мин")};
    if (row == 0)
        return headings[column];
    // The text names the row first although the column is the first argument: Cell(2, 26) gives `
    // r26c2 `. The blanks around it let the tests see that cells are trimmed.
    return QStringLiteral("  r%1c%2 ").arg(row).arg(column);
}

// The places a read positions, from (date, hour): a one-day read moves on an
// hour at a time and reads hour 24 before hour 0 of the next day, a month
// read a day at a time.
// A record the meter answered whole.
ReadRecord Answered(QDate date, int hour)
{
    return ReadRecord{date, hour, true, true, true};
}

// With hour 5 and a count of 25 this gives hours 5 to 24 of the first day, 20 records, then hours
// 0 to 4 of the next.
ReadRecords DayRead(QDate date, int hour, int count)
{
    ReadRecords records;
    for (int k = 0; k < count; ++k) {
        records.append(Answered(date, hour));
        // Hour 24 is kept as a record of its own before the date moves on, so the same moment
        // appears twice, as hour 24 and as hour 0.
        if (++hour > 24) {
            hour = 0;
            date = date.addDays(1);
        }
    }
    return records;
}

// The hour stays the same and only the date moves. addDays carries over the ends of months and
// years.
ReadRecords MonthRead(QDate date, int hour, int count)
{
    ReadRecords records;
    for (int k = 0; k < count; ++k)
        records.append(Answered(date.addDays(k), hour));
    return records;
}

// Left at its defaults, which stand for a forward read: the direction column is expected to say
// прямой.
const ReadFacts Forward;

// The first two CSV columns, the start and the end of the row's period.
QStringList Times(const QStringList& row)
{
    return row.mid(0, 2);
}

TEST(StatisticsExport, RecordTimesCarryTheYearAndMinute59)
{
    // Hour 24 has to come out as 00:59 of the next day, also over the end of a year and into 29
    // February of a leap year.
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
    // Record k lands in rows[k + 1]: rows[2] is hour 6, rows[19] is hour 23, rows[20] is hour 24
    // and rows[21] is hour 0 of the next day.
    const QList<QStringList> rows = StatisticsCsvRows(Cell, DayRead({2014, 10, 14}, 5, 25), Forward, true);
    ASSERT_EQ(rows.size(), 27); // the headings, the base, 24 hours and the totals
    EXPECT_EQ(rows[0], QStringList({QStringLiteral("с"), QStringLiteral("по"), QStringLiteral("V м3"),
                                    QStringLiteral("Vчас.м3"), QStringLiteral("Tн,ч"), QStringLiteral("Tн,мин"),
                                    QStringLiteral("Tн,ч.мин"), QStringLiteral("Tн,ч десятичные"),
                                    QStringLiteral("направление"), QStringLiteral("часов")}));
    // The base record has no record before it, so its start is empty. The comparison stops before
    // the decimal hours, since a cell such as r1c5 is no time to convert.
    EXPECT_EQ(rows[1].mid(0, 7), QStringList({QString(), QStringLiteral("2014-10-14T05:59"), QStringLiteral("r1c1"),
                                              QStringLiteral("r1c2"), QStringLiteral("r1c3"), QStringLiteral("r1c4"),
                                              QStringLiteral("r1c5")}));
    // Index 8 is the direction column.
    EXPECT_EQ(rows[1][8], QStringLiteral("прямой"));
    EXPECT_EQ(Times(rows[2]), QStringList({QStringLiteral("2014-10-14T05:59"), QStringLiteral("2014-10-14T06:59")}));
    EXPECT_EQ(Times(rows[19]), QStringList({QStringLiteral("2014-10-14T22:59"), QStringLiteral("2014-10-14T23:59")}));
    EXPECT_EQ(Times(rows[20]), QStringList({QStringLiteral("2014-10-14T23:59"), QStringLiteral("2014-10-15T00:59")}));
    // Hour 24 and the next day's hour 0 are one slot, read twice.
    EXPECT_EQ(Times(rows[21]), QStringList({QStringLiteral("2014-10-15T00:59"), QStringLiteral("2014-10-15T00:59")}));
    EXPECT_EQ(Times(rows[22]), QStringList({QStringLiteral("2014-10-15T00:59"), QStringLiteral("2014-10-15T01:59")}));
    EXPECT_EQ(Times(rows[25]), QStringList({QStringLiteral("2014-10-15T03:59"), QStringLiteral("2014-10-15T04:59")}));
    // The totals row is labelled where a record row has its accumulated volume.
    EXPECT_EQ(rows[26].mid(0, 7), QStringList({QStringLiteral("2014-10-14T05:59"), QStringLiteral("2014-10-15T04:59"),
                                               QStringLiteral("итого"), QStringLiteral("r26c2"), QStringLiteral("r26c3"),
                                               QStringLiteral("r26c4"), QStringLiteral("r26c5")}));
    // Every row has the same width, the headings and the totals included.
    for (const QStringList& row : rows)
        EXPECT_EQ(row.size(), 10);
}

TEST(StatisticsExport, MonthReadAcrossTheYearEnd)
{
    // 10 December at 07:00 to 10 January: 32 records.
    const QList<QStringList> rows = StatisticsCsvRows(Cell, MonthRead({2014, 12, 10}, 7, 32), Forward, false);
    // The headings, 32 records and the totals.
    ASSERT_EQ(rows.size(), 34);
    EXPECT_EQ(Times(rows[1]), QStringList({QString(), QStringLiteral("2014-12-10T07:59")}));
    EXPECT_EQ(Times(rows[2]), QStringList({QStringLiteral("2014-12-10T07:59"), QStringLiteral("2014-12-11T07:59")}));
    // Row 23 is record 22, and 22 days after 10 December is 1 January. Its start is the time of
    // the record before it.
    EXPECT_EQ(Times(rows[23]), QStringList({QStringLiteral("2014-12-31T07:59"), QStringLiteral("2015-01-01T07:59")}));
    EXPECT_EQ(Times(rows[32]), QStringList({QStringLiteral("2015-01-09T07:59"), QStringLiteral("2015-01-10T07:59")}));
    // The totals run from the first record to the last, not from the one just before.
    EXPECT_EQ(Times(rows[33]), QStringList({QStringLiteral("2014-12-10T07:59"), QStringLiteral("2015-01-10T07:59")}));
    EXPECT_EQ(rows[33].mid(2, 5).join(QLatin1Char(' ')), QStringLiteral("итого r33c2 r33c3 r33c4 r33c5"));
}

TEST(StatisticsExport, ReadStoppedEarlyEndsWithItsTotalsRow)
{
    // "Стоп" during record 10 of a month read: records 0 to 10, totals in row 12.
    const ReadRecords records = MonthRead({2014, 10, 1}, 0, 11);
    // Eleven records fill rows 1 to 11, so the totals stand in row 12. The last written row is an
    // index, hence 13 rows in all.
    EXPECT_EQ(LastWrittenRow(records), 12);
    const QList<QStringList> rows = StatisticsCsvRows(Cell, records, Forward, false);
    ASSERT_EQ(rows.size(), 13);
    EXPECT_EQ(Times(rows[11]), QStringList({QStringLiteral("2014-10-10T00:59"), QStringLiteral("2014-10-11T00:59")}));
    EXPECT_EQ(rows[12].mid(0, 7), QStringList({QStringLiteral("2014-10-01T00:59"), QStringLiteral("2014-10-11T00:59"),
                                               QStringLiteral("итого"), QStringLiteral("r12c2"), QStringLiteral("r12c3"),
                                               QStringLiteral("r12c4"), QStringLiteral("r12c5")}));

    // A read of its base record alone: the base and the totals over it.
    const QList<QStringList> one = StatisticsCsvRows(Cell, MonthRead({2014, 10, 1}, 0, 1), Forward, false);
    // With a single record the totals row is still written, and its start and end are the same
    // moment.
    ASSERT_EQ(one.size(), 3);
    EXPECT_EQ(Times(one[1]), QStringList({QString(), QStringLiteral("2014-10-01T00:59")}));
    EXPECT_EQ(Times(one[2]), QStringList({QStringLiteral("2014-10-01T00:59"), QStringLiteral("2014-10-01T00:59")}));
}

TEST(StatisticsExport, BeforeAnyReadOnlyTheHeadings)
{
    // No records means no totals row either: the last written row is the headings, row 0.
    EXPECT_EQ(LastWrittenRow({}), 0);
    EXPECT_EQ(StatisticsCsvRows(Cell, {}, Forward, true).size(), 1);
    // Copied text keeps the six columns of the grid and its own headings, unlike the CSV.
    EXPECT_EQ(WholeTable(Cell, {}, Forward), QList<QStringList>({QStringList{
                                        QStringLiteral("Дата"), QStringLiteral("V м3"), QStringLiteral("Vчас.м3"),
                                        QStringLiteral("Tн,ч"), QStringLiteral("Tн,мин"), QStringLiteral("Tн,ч.мин")}}));
}

TEST(StatisticsExport, WholeTableRunsToTheTotalsRowTrimmed)
{
    const QList<QStringList> rows = WholeTable(Cell, DayRead({2014, 10, 14}, 0, 3), Forward);
    ASSERT_EQ(rows.size(), 5);
    // The totals keep the label of the grid, r4c0, where the CSV would write итого.
    EXPECT_EQ(rows[4], QStringList({QStringLiteral("r4c0"), QStringLiteral("r4c1"), QStringLiteral("r4c2"),
                                    QStringLiteral("r4c3"), QStringLiteral("r4c4"), QStringLiteral("r4c5")}));
    // The bounds are first row, last row, first column, last column, all included. Rows come first
    // here, the reverse of the order a cell function takes.
    EXPECT_EQ(TableBlock(Cell, 2, 3, 1, 2),
              QList<QStringList>({{QStringLiteral("r2c1"), QStringLiteral("r2c2")},
                                  {QStringLiteral("r3c1"), QStringLiteral("r3c2")}}));
}

TEST(StatisticsExport, FileNameFromSerialPeriodAndDirection)
{
    const ReadRecords day = DayRead({2014, 10, 14}, 5, 2);
    const ReadRecords month = MonthRead({2014, 10, 1}, 0, 3);
    // The name is built from the trimmed serial, the first record's date, with its hour for a day
    // read, then `_reverse` if the read is not forward, and then the kind if there is one. Without
    // records the date part is left out, as in QLM_98.csv. Only the first record counts, so the 25
    // records from 1 October still give 2014-10-01T00.
    struct Case {
        const char* serial;
        ReadRecords records;
        bool dayMode;
        bool forward;
        const char* suffix;
        const char* kind;
        const char* name;
    } const cases[] = {
        // A day read names its first hour, a month read its first day, as
        // the batch names its files: a day never takes a month's name.
        {"12345", day, true, true, "csv", "", "QLM_12345_2014-10-14T05.csv"},
        {"12345", month, false, true, "csv", "", "QLM_12345_2014-10-01.csv"},
        {" 1234", DayRead({2014, 10, 1}, 0, 25), true, true, "xlsx", "", "QLM_1234_2014-10-01T00.xlsx"},
        {"   98", {}, true, true, "csv", "", "QLM_98.csv"},
        // A reverse read never takes the name of the forward read of the same day.
        {"12345", day, true, false, "csv", "", "QLM_12345_2014-10-14T05_reverse.csv"},
        {"12345", month, false, false, "csv", "", "QLM_12345_2014-10-01_reverse.csv"},
        {"12345", day, true, true, "png", "chart", "QLM_12345_2014-10-14T05_chart.png"},
        {"12345", day, true, false, "png", "chart", "QLM_12345_2014-10-14T05_reverse_chart.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportFileName(QString::fromLatin1(c.serial), c.records, c.dayMode, c.forward,
                                 QString::fromLatin1(c.suffix), QString::fromLatin1(c.kind)),
                  QString::fromLatin1(c.name));
    // The forward tag is empty, which is why a plain name stands for a forward read.
    EXPECT_EQ(DirectionNameTag(false), QStringLiteral("_reverse"));
    EXPECT_EQ(DirectionNameTag(true), QString());
}

TEST(StatisticsExport, TheReportsNameNamesEitherDirection)
{
    const ReadRecords day = DayRead({2014, 10, 14}, 5, 2);
    const ReadRecords month = MonthRead({2014, 10, 10}, 0, 3);
    // Unlike ExportFileName, a report says `_forward` too, and it does so even when there are no
    // records to take a date from.
    EXPECT_EQ(ReportFileName(QStringLiteral("12345"), day, true, true), QStringLiteral("QLM_12345_2014-10-14T05_forward.pdf"));
    EXPECT_EQ(ReportFileName(QStringLiteral("12345"), day, true, false), QStringLiteral("QLM_12345_2014-10-14T05_reverse.pdf"));
    EXPECT_EQ(ReportFileName(QStringLiteral(" 123"), month, false, true), QStringLiteral("QLM_123_2014-10-10_forward.pdf"));
    EXPECT_EQ(ReportFileName(QStringLiteral("0000"), {}, true, false), QStringLiteral("QLM_0000_reverse.pdf"));
}

TEST(StatisticsExport, DecimalHoursSumWhereHoursDotMinutesCannot)
{
    // The digits after the dot are minutes: 18.44 is 18 hours 44 minutes, and 44 / 60 gives
    // 18.7333. Added as plain numbers, 1.45 and 1.30 would give 2.75 instead of 3 hours 15
    // minutes. The sign has to survive a zero hour, as in -0.05, and an empty cell stays empty
    // instead of becoming zero.
    struct Case {
        const char* table;
        const char* decimal;
    } const cases[] = {
        {"18.44", "18.7333"}, {"1.15", "1.2500"}, {"0.05", "0.0833"}, {"10.00", "10.0000"}, {"-0.05", "-0.0833"},
        {"  0.30", "0.5000"}, {"0", "0.0000"}, {"0.0", "0.0000"}, {"", ""}, {" ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecimalHoursText(QString::fromUtf8(c.table)), QString::fromUtf8(c.decimal)) << c.table;
}

// A day read whose meter answered records 0 and 1, gave record 2 its volume
// only, and nothing from record 3 on; the table keeps the cleared zeros there.
class UnansweredExport : public testing::Test {
protected:
    // Stands in for the grid: row k + 1 belongs to record k and row 6 is the totals. The zeros in
    // rows 3 to 5 look like values, so only the flags from Records() can tell that the meter did
    // not give them.
    static QString Table(int column, int row)
    {
        static const QList<QStringList> rows{
            {"Дата", "V м3", "Vчас.м3", "Tн,ч", "Tн,мин", "Tн,ч.мин"},
            {"", "   10.000", "    0.000", "00100", "00", "0"},
            {"       1", "   10.500", "    0.500", "00101", "15", "1.15"},
            {"       2", "   11.000", "    0.500", "0", "00", "0"},
            {"       3", "0", "0", "0", "00", "0"},
            {"       4", "0", "0", "0", "00", "0"},
            {"За 04 ч ", "0", "   1.000", " ", " ", "1.15"},
        };
        // value() gives an empty text for a place outside the table.
        return rows.value(row).value(column);
    }

    static ReadRecords Records()
    {
        // Starts with five fully answered records and then takes answers away, so it has to match
        // the rows of Table.
        ReadRecords records = DayRead({2014, 10, 14}, 0, 5);
        records[2].timeAnswered = false;
        // Records 3 and 4 differ in their first flag only. Neither has a volume or a time, and
        // both must come out with empty cells.
        records[3] = ReadRecord{QDate(2014, 10, 14), 3, true, false, false};
        records[4] = ReadRecord{QDate(2014, 10, 14), 4};
        return records;
    }
};

TEST_F(UnansweredExport, ValuesTheMeterDidNotGiveAreEmptyAndTheTotalsIncomplete)
{
    ReadFacts reverse;
    // Turns the direction column to обратный in every row expected below.
    reverse.forward = false;
    const QList<QStringList> rows = StatisticsCsvRows(Table, Records(), reverse, true);
    ASSERT_EQ(rows.size(), 7);
    // A time that was not answered empties its decimal hours as well, as in the third row. The
    // span follows the volume, so that row still says 1. The last volume is that of record 2, so
    // the totals end at 02:59 and not at 04:59.
    const QList<QStringList> expected{
        {"", "2014-10-14T00:59", "10.000", "0.000", "00100", "00", "0", "0.0000", "обратный", ""},
        {"2014-10-14T00:59", "2014-10-14T01:59", "10.500", "0.500", "00101", "15", "1.15", "1.2500", "обратный", "1"},
        {"2014-10-14T01:59", "2014-10-14T02:59", "11.000", "0.500", "", "", "", "", "обратный", "1"},
        {"2014-10-14T02:59", "2014-10-14T03:59", "", "", "", "", "", "", "обратный", ""},
        {"2014-10-14T03:59", "2014-10-14T04:59", "", "", "", "", "", "", "обратный", ""},
        // The totals run from the first answer to the last: two hours, as their span says.
        {"2014-10-14T00:59", "2014-10-14T02:59", "итого (неполные)", "1.000", "", "", "1.15", "1.2500", "обратный",
         "2"},
    };
    // `expected` leaves out the headings, so row r is compared with entry r - 1.
    for (int r = 1; r < rows.size(); ++r)
        EXPECT_EQ(rows[r], expected[r - 1]) << "row " << r;

    // Copied text: the same cells empty, the table's own labels kept.
    const QList<QStringList> copied = WholeTable(Table, Records(), reverse);
    ASSERT_EQ(copied.size(), 7);
    // Only the time cells are emptied. The row label and the volume, which the meter did give,
    // stay.
    EXPECT_EQ(copied[3], QStringList({"2", "11.000", "0.500", "", "", ""}));
    EXPECT_EQ(copied[4], QStringList({"3", "", "", "", "", ""}));
    EXPECT_EQ(copied[6], QStringList({"За 04 ч", "0", "1.000", "", "", "1.15"}));
    // OutputCells wraps the table so that a block copied from it shows the same empty cells as the
    // whole table: rows 3 and 4, columns 2 and 3.
    EXPECT_EQ(TableBlock(OutputCells(Table, Records(), reverse), 3, 4, 2, 3),
              QList<QStringList>({{"0.500", ""}, {"", ""}}));
}

TEST_F(UnansweredExport, AReadBrokenOffByAnErrorGetsTheTotalsItNeverWrote)
{
    // The line was lost at record 4: the table holds record 4's label and
    // zeros in row 6, where the totals would be.
    ReadRecords records = Records();
    // Replaces row 6 alone and passes the other rows on to Table.
    const auto table = [](int column, int row) { return row == 6 ? (column == 0 ? QStringLiteral("       5") : QStringLiteral("0")) : Table(column, row); };
    ReadFacts facts;
    facts.end = ReadEnd::Failed;
    // These cells have to be used in place of row 6 of the table. They match the totals row of
    // Table, so the result can be compared with that of a read that ended normally.
    facts.brokenOffTotals = QStringList{"За 04 ч ", "0", "   1.000", " ", " ", "1.15"};
    const QList<QStringList> rows = StatisticsCsvRows(table, records, facts, true);
    ASSERT_EQ(rows.size(), 7);
    // The change of 1.000 can only come from brokenOffTotals, as the table has 0 in that cell.
    EXPECT_EQ(rows[6].mid(2, 6), QStringList({"итого (неполные)", "1.000", "", "", "1.15", "1.2500"}));
    // The copied text takes the same replacement: its label is not the 5 left in the table.
    EXPECT_EQ(WholeTable(table, records, facts)[6][0], QStringLiteral("За 04 ч"));
}

} // namespace
