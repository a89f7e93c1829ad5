#include "archive/record_cells.h"
#include "archive/record_statistics.h"
#include "archive/span_text.h"
#include "export/statistics_export.h"
#include "export/workbook_sheet.h"
#include "protocol/field_parse.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

#include <optional>
#include <utility>
#include <vector>

namespace {

// One answer of a record: its volume and operating-time fields; no value
// for a request left unanswered.
struct Answer {
    const char* volume;
    const char* time;
};
constexpr Answer Silent{nullptr, nullptr};

// A read as the archive reader makes it: each answered record's figures and
// the cells written from them, then the totals row.
struct Read {
    bool dayMode = true;
    ReadRecords records;
    QList<QStringList> table;

    QString Cell(int column, int row) const { return table.value(row).value(column); }
    TableCellText Cells() const
    {
        return [table = table](int column, int row) { return table.value(row).value(column); };
    }
};

Read ReadOf(bool dayMode, const std::vector<Answer>& answers)
{
    Read read;
    read.dayMode = dayMode;
    read.table.append({"Дата", "V м3", dayMode ? "Vчас.м3" : "Vсут.м3", "Tн,ч", "Tн,мин", "Tн,ч.мин"});
    ReadSums sums;
    const int last = int(answers.size()) - 1;
    const auto apply = [&read](const RowWrites& writes) {
        for (int column = 0; column < 6; ++column)
            if (writes.cells[column])
                read.table[writes.row][column] = *writes.cells[column];
    };
    for (int k = 0; k <= last; ++k) {
        const Answer& answer = answers[k];
        const QDate date = dayMode ? QDate(2026, 10, 14) : QDate(2026, 10, 1 + k);
        ReadRecord record{date, dayMode ? k : 0, answer.volume != nullptr, answer.volume != nullptr,
                          answer.time != nullptr};
        read.table.append({QString::number(k), "0", "0", "0", "00", "0"});
        if (answer.volume) {
            record.volume = VolumeStep(sums, ParseNumberOrZero(QString::fromLatin1(answer.volume)), k, last);
            apply(VolumeCells(dayMode, k, *record.volume));
        }
        if (answer.time) {
            const HoursMinutes time = ParseHoursMinutes(QString::fromLatin1(answer.time));
            record.operatingTime = TimeStep(sums, time, k, last);
            apply(TimeCells(dayMode, k, *record.operatingTime, time));
        }
        read.records.append(record);
    }
    read.table.append(QStringList(6));
    apply(TotalsCells(dayMode, TotalsOf(read.records)));
    return read;
}

// The same read as the history gives it back: its cells, without figures.
Read Kept(Read read)
{
    for (ReadRecord& record : read.records) {
        record.volume = std::nullopt;
        record.operatingTime = std::nullopt;
    }
    return read;
}

// ... and kept before period cells said their spans.
Read KeptWithoutSpans(Read read)
{
    read = Kept(std::move(read));
    for (int row = 1; row <= read.records.size(); ++row)
        for (int column : {2, 5})
            read.table[row][column] = SplitSpannedCell(read.table[row][column]).number;
    return read;
}

// Hours 0 to 6: hour 2 unanswered, hours 4 and 5 too, hour 5's volume only
// answered later.
const std::vector<Answer> DayAnswers{
    {"100", "00010:00"}, {"101.5", "00011:00"}, Silent, {"104.2998", "00013:00"}, Silent, Silent, {"110", "00016:30"},
};

TEST(SpannedExport, GridCellsSayTheirSpanAndTheCsvSplitsIt)
{
    const Read read = ReadOf(true, DayAnswers);
    // The number as the grid pads it, then its span.
    EXPECT_EQ(read.Cell(2, 4), QStringLiteral(" 2.79980 за 2 ч"));
    EXPECT_EQ(read.Cell(5, 4), QStringLiteral("2.00 за 2 ч"));
    EXPECT_EQ(read.Cell(2, 7), QStringLiteral(" 5.70020 за 3 ч"));
    EXPECT_EQ(read.Cell(5, 7), QStringLiteral("3.30 за 3 ч"));
    // The totals stay the last answer less the first.
    EXPECT_EQ(read.Cell(2, 8), QStringLiteral("  10.000"));
    EXPECT_EQ(read.Cell(5, 8), QStringLiteral("6.30"));

    // The copy is the table as it shows.
    const QList<QStringList> copied = WholeTable(read.Cells(), read.records, ReadFacts{});
    EXPECT_EQ(copied[4][2], QStringLiteral("2.79980 за 2 ч"));
    EXPECT_EQ(copied[7][5], QStringLiteral("3.30 за 3 ч"));

    // In the CSV: the numbers, the period in decimal hours, the span last,
    // the same whether the read is fresh, kept, or kept before its cells said
    // their spans.
    struct Case {
        const char* what;
        Read read;
    } const cases[] = {
        {"fresh", read},
        {"kept", Kept(read)},
        {"kept without spans", KeptWithoutSpans(read)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<QStringList> rows = StatisticsCsvRows(c.read.Cells(), c.read.records, ReadFacts{}, true);
        ASSERT_EQ(rows.size(), 9);
        EXPECT_EQ(rows[0].last(), QStringLiteral("часов"));
        const QList<QStringList> periods{
            // Vчас.м3, Tн,ч.мин, decimal hours, span
            {"0.0000000", "0", "0.0000", ""},
            {"1.500000", "1.00", "1.0000", "1"},
            {"", "", "", ""},
            {"2.79980", "2.00", "2.0000", "2"},
            {"", "", "", ""},
            {"", "", "", ""},
            {"5.70020", "3.30", "3.5000", "3"},
            {"10.000", "6.30", "6.5000", "6"},
        };
        for (int row = 1; row < rows.size(); ++row) {
            ASSERT_EQ(rows[row].size(), 10) << row;
            EXPECT_EQ(QStringList({rows[row][3], rows[row][6], rows[row][7], rows[row][9]}), periods[row - 1])
                << "row " << row;
        }
        // A spanned row runs from the record its change was measured from.
        EXPECT_EQ(QStringList({rows[2][0], rows[2][1]}), QStringList({"2026-10-14T00:59", "2026-10-14T01:59"}));
        EXPECT_EQ(QStringList({rows[4][0], rows[4][1]}), QStringList({"2026-10-14T01:59", "2026-10-14T03:59"}));
        EXPECT_EQ(QStringList({rows[7][0], rows[7][1]}), QStringList({"2026-10-14T03:59", "2026-10-14T06:59"}));
    }
}

TEST(SpannedExport, AMonthReadSpansDays)
{
    const Read read = ReadOf(false, {{"100", "00010:00"}, Silent, Silent, {"172", "00082:00"}, {"190", "00106:00"}});
    EXPECT_EQ(read.Cell(2, 4), QStringLiteral("72.000000 за 3 дн"));
    const QList<QStringList> rows = StatisticsCsvRows(read.Cells(), read.records, ReadFacts{}, false);
    EXPECT_EQ(rows[0].last(), QStringLiteral("дней"));
    EXPECT_EQ(rows[4][3], QStringLiteral("72.000000"));
    EXPECT_EQ(rows[4][7], QStringLiteral("72.0000"));
    EXPECT_EQ(rows[4][9], QStringLiteral("3"));
    EXPECT_EQ(rows[5][9], QStringLiteral("1"));
    EXPECT_EQ(rows[6][9], QStringLiteral("4"));
}

TEST(SpannedExport, ARecordWithoutAValueHasNoChangeAndWidensTheNext)
{
    // Hour 1 answers a zero volume and no time: no value; hour 2's time is
    // unanswered while its volume is measured from hour 0.
    const Read read = ReadOf(true, {{"100", "00010:00"}, {"0", "00000:00"}, {"101", nullptr}, {"102", "00013:00"}});
    EXPECT_EQ(read.Cell(2, 3), QStringLiteral("1.000000 за 2 ч"));
    EXPECT_EQ(read.Cell(5, 4), QStringLiteral("3.00 за 3 ч"));
    const QList<QStringList> rows = StatisticsCsvRows(read.Cells(), read.records, ReadFacts{}, true);
    const QStringList spans{rows[1][9], rows[2][9], rows[3][9], rows[4][9], rows[5][9]};
    // The span column follows the volume: the time's own span stays in the grid.
    EXPECT_EQ(spans, QStringList({"", "", "2", "1", "3"}));
    EXPECT_EQ(rows[4][6], QStringLiteral("3.00"));
}

TEST(SpannedExport, TheWorkbookTakesTheNumbersAndTheSpan)
{
    for (const Read& read : {ReadOf(true, DayAnswers), Kept(ReadOf(true, DayAnswers))}) {
        const WorkbookSheet sheet = StatisticsSheet(read.Cells(), read.records, ReadFacts{}, true, QStringLiteral("1"));
        EXPECT_EQ(ShownText(sheet.rows[SheetHeadingRow][7]), QStringLiteral("часов"));
        const QList<SheetCell>& spanned = sheet.rows[SheetFirstRecordRow + 3];
        EXPECT_EQ(spanned[3].kind, SheetCell::Kind::Number);
        EXPECT_EQ(ShownText(spanned[3]), QStringLiteral("2.79980"));
        EXPECT_EQ(ShownText(spanned[5]), QStringLiteral("2:00"));
        EXPECT_DOUBLE_EQ(spanned[6].number, 2.0);
        EXPECT_EQ(spanned[7].kind, SheetCell::Kind::Number);
        EXPECT_EQ(ShownText(spanned[7]), QStringLiteral("2"));
        // It runs from hour 1, the record it was measured from.
        EXPECT_EQ(ShownText(spanned[0]), ShownText(sheet.rows[SheetFirstRecordRow + 1][1]));
        EXPECT_NE(ShownText(spanned[0]), ShownText(sheet.rows[SheetFirstRecordRow + 2][1]));
        EXPECT_TRUE(sheet.rows[SheetFirstRecordRow + 4][7].unanswered);
        EXPECT_EQ(sheet.rows[SheetFirstRecordRow][7].kind, SheetCell::Kind::Empty);
        const QList<SheetCell>& totals = sheet.rows[SheetFirstRecordRow + 7];
        EXPECT_EQ(totals[7].text, QStringLiteral("=SUM(H8:H14)"));
        EXPECT_DOUBLE_EQ(totals[7].number, 6);
    }
}

} // namespace
