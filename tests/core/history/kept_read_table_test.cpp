/*
 * Builds a kept read in memory, turns it into a table with KeptReadTableOf and checks the rows,
 * the facts and the texts that go with them. ThreeHours supplies the common read, and the tests
 * change its flags, mode or ending before converting it. Rows hold the records first, then the
 * totals, then empty rows up to a fixed count. The way the read ended decides more than a label:
 * it also affects the last record number and whether the totals are passed on as broken off.
 */
#include "history/kept_read_table.h"

#include <gtest/gtest.h>

namespace {

using Cells = std::array<QString, 6>;

// A day read from 14 October 2014, hour 5, of three records: the second
// unanswered.
KeptRead ThreeHours()
{
    KeptRead read;
    read.meter.serial = QStringLiteral("12345");
    read.dayMode = true;
    read.startDate = QDate(2014, 10, 14);
    read.startHour = 5;
    // More records asked than the three added below, which fits a stopped read and lets the tests
    // tell planned from kept.
    read.recordsAsked = 25;
    read.ending = ReadEnding::Stopped;
    read.fromText = QStringLiteral("05:59 14-10");
    read.toText = QStringLiteral("07:59 14-10");
    read.totals = {QStringLiteral("За 02 ч "), QStringLiteral("0"), QStringLiteral("   0.200"), QStringLiteral(" "),
                   QStringLiteral(" "), QStringLiteral("2.00")};
    // The second record holds zeros as text although it went unanswered, so blank cells in the
    // table can only come from the answered flags and not from these strings.
    const Cells cells[] = {
        {QString(), QStringLiteral("1.0000000"), QStringLiteral("0.0000000"), QStringLiteral("00010"), QStringLiteral("00"), QStringLiteral("0")},
        {QStringLiteral("       1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("00"), QStringLiteral("0")},
        {QStringLiteral("       2"), QStringLiteral("1.2000000"), QStringLiteral("0.2000000"), QStringLiteral("00012"), QStringLiteral("00"), QStringLiteral("2.00")},
    };
    for (int k = 0; k < 3; ++k) {
        KeptRecord record;
        record.date = read.startDate;
        record.hour = 5 + k;
        record.positioned = k != 1;
        record.volumeAnswered = k != 1;
        record.timeAnswered = k != 1;
        record.cells = cells[k];
        // Counts from 1 and is padded to eight characters, while the first cell counts from 0: the
        // second record has label 2 and cell 1.
        record.label = QString::number(k + 1).rightJustified(8);
        read.records.append(record);
    }
    return read;
}

// Of the 34 rows, 0 to 2 are the records, 3 is the totals and 4 to 33 are empty. A read stopped by
// hand has no broken-off totals, although its totals row is shown.
TEST(KeptReadTableTest, TheRowsAndFactsOfTheReadAsKept)
{
    const KeptRead read = ThreeHours();
    const KeptReadTable table = KeptReadTableOf(read);
    EXPECT_TRUE(table.dayMode);
    EXPECT_EQ(table.startDate, QDate(2014, 10, 14));
    EXPECT_EQ(table.startHour, 5);
    EXPECT_EQ(table.volumeHeading, QStringLiteral("Vчас.м3"));
    // Record 1 went unanswered: the zeros kept in its cells show as nothing.
    ASSERT_EQ(table.rows.size(), 34);
    EXPECT_EQ(table.rows[0], read.records[0].cells);
    // The record's number stays, so the row still shows which record went unanswered.
    EXPECT_EQ(table.rows[1], (Cells{QStringLiteral("       1"), QString(), QString(), QString(), QString(), QString()}));
    EXPECT_EQ(table.rows[2], read.records[2].cells);
    EXPECT_EQ(table.rows[3], read.totals);
    for (int row = 4; row < 34; ++row)
        EXPECT_EQ(table.rows[row], Cells{}) << row;
    ASSERT_EQ(table.records.size(), 3);
    EXPECT_EQ(table.records[1].date, QDate(2014, 10, 14));
    EXPECT_EQ(table.records[1].hour, 6);
    EXPECT_FALSE(table.records[1].Answered());
    EXPECT_TRUE(table.records[2].Answered());
    EXPECT_TRUE(table.facts.forward);
    EXPECT_EQ(table.facts.planned, 25);
    EXPECT_EQ(table.facts.end, ReadEnd::Stopped);
    EXPECT_TRUE(table.facts.brokenOffTotals.isEmpty());
    EXPECT_EQ(table.periodFromText, QStringLiteral("05:59 14-10"));
    EXPECT_EQ(table.periodToText, QStringLiteral("07:59 14-10"));
    // Counted from 0, so three kept records give 2, not the 24 that 25 asked records would give.
    EXPECT_EQ(table.lastRecordNo, 2);
    EXPECT_EQ(table.recordYear, 2014);
    EXPECT_EQ(table.serialBoxText, QStringLiteral("12345"));
}

// Cells 1 and 2 depend on the volume answer and cells 3 to 5 on the time answer. With only the
// time unanswered the volume cells must stay as kept.
TEST(KeptReadTableTest, OnlyTheCellsOfAnUnansweredRequestAreEmpty)
{
    KeptRead read = ThreeHours();
    read.records[2].timeAnswered = false;
    const KeptReadTable table = KeptReadTableOf(read);
    const Cells& kept = read.records[2].cells;
    EXPECT_EQ(table.rows[2], (Cells{kept[0], kept[1], kept[2], QString(), QString(), QString()}));
}

// A failed read and a lost line are two endings in the kept read but one in the table,
// ReadEnd::Failed. Only then are the totals also copied to brokenOffTotals.
TEST(KeptReadTableTest, AReadAnErrorBrokeOffShowsItsTotalsAndGivesThemToTheOutputs)
{
    for (const ReadEnding ending : {ReadEnding::Failed, ReadEnding::LineLost}) {
        // A fresh read for each ending, so nothing carries over from the pass before.
        KeptRead read = ThreeHours();
        read.ending = ending;
        read.reverse = true;
        const KeptReadTable table = KeptReadTableOf(read);
        EXPECT_EQ(table.facts.end, ReadEnd::Failed);
        EXPECT_FALSE(table.facts.forward);
        ASSERT_EQ(table.rows.size(), 34);
        EXPECT_EQ(table.rows[3], read.totals);
        EXPECT_EQ(table.facts.brokenOffTotals, QStringList(read.totals.begin(), read.totals.end()));
        // Here the number comes from the records asked, 25 - 1 = 24, although only three were
        // kept; the stopped read above gives 2.
        EXPECT_EQ(table.lastRecordNo, 24);
    }
}

TEST(KeptReadTableTest, EndingsMonthsAndSerialNumbers)
{
    KeptRead month = ThreeHours();
    month.dayMode = false;
    month.ending = ReadEnding::CutByPresent;
    // The start date stays in 2014, so a year of 2015 can only come from the records.
    month.records.last().date = QDate(2015, 1, 1);
    const KeptReadTable table = KeptReadTableOf(month);
    EXPECT_EQ(table.volumeHeading, QStringLiteral("Vсут.м3"));
    EXPECT_EQ(table.facts.end, ReadEnd::AtPresent);
    EXPECT_EQ(table.recordYear, 2015);

    month.ending = ReadEnding::Whole;
    EXPECT_EQ(KeptReadTableOf(month).facts.end, ReadEnd::Whole);

    struct Case {
        QString kept;
        QString shown;
    };
    // The whole part of the number is padded on the left to five characters: "17" gets three
    // spaces. A longer number is not cut, and "20017.4" loses its fraction. Text that is empty or
    // not a number gives four zeros.
    const Case serials[] = {
        {QStringLiteral("12345"), QStringLiteral("12345")},
        {QStringLiteral("17"), QStringLiteral("   17")},
        {QStringLiteral("20017.4"), QStringLiteral("20017")},
        {QStringLiteral("123456789"), QStringLiteral("123456789")},
        {QString(), QStringLiteral("0000")},
        {QStringLiteral("12a45"), QStringLiteral("0000")},
    };
    for (const Case& c : serials)
        EXPECT_EQ(SerialBoxTextOf(c.kept), c.shown) << c.kept.toStdString();
}

} // namespace
