#include "export/workbook_sheet.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

namespace {

// A day read of 14 October 2014 from hour 22, reverse: records 0 to 2
// answered, record 3 (hour 1 of the 15th) not at all, record 4 its volume only.
QString Table(int column, int row)
{
    // Row k + 1 belongs to record k. The zeros in row 4, and in the time cells of row 5, are
    // cleared cells and not readings.
    static const QList<QStringList> rows{
        {"Дата", "V м3", "Vчас.м3", "Tн,ч", "Tн,мин", "Tн,ч.мин"},
        {"", "12345.6777344", "  0.0000000", "00100", "05", "0"},
        {"       1", "12346.178", "    0.500", "00101", "05", "1.00"},
        {"       2", "12346.678", "    0.500", "00101", "50", "0.45"},
        {"       3", "0", "0", "0", "00", "0"},
        {"       4", "12347.678", "    1.000", "0", "00", "0"},
        {"За 04 ч ", "0", "   2.000", " ", " ", "1.45"},
    };
    return rows.value(row).value(column);
}

ReadRecords Records()
{
    const QDate day(2014, 10, 14);
    // Hour 24 of the 14th is followed directly by hour 1 of the 15th, so no slot occurs twice and
    // the expected intervals are one hour each.
    return {{day, 22, true, true, true}, {day, 23, true, true, true}, {day, 24, true, true, true},
            {day.addDays(1), 1, false, false, false}, {day.addDays(1), 2, true, true, false}};
}

using Kind = SheetCell::Kind;

} // namespace

TEST(WorkbookSheet, HeadingBlockTypedRecordRowsAndTotalsFormulas)
{
    ReadFacts facts;
    facts.forward = false;
    facts.planned = 25;
    facts.end = ReadEnd::Stopped;
    const WorkbookSheet sheet = StatisticsSheet(Table, Records(), facts, true, QStringLiteral(" 1234"));
    ASSERT_EQ(sheet.rows.size(), SheetFirstRecordRow + 6);
    EXPECT_EQ(sheet.frozenRows, SheetFirstRecordRow);

    EXPECT_EQ(ShownText(sheet.rows[0][1]), QStringLiteral("1234"));
    EXPECT_EQ(sheet.rows[1][1].kind, Kind::DateTime);
    EXPECT_EQ(sheet.rows[1][1].dateTime, QDateTime(QDate(2014, 10, 14), QTime(22, 59)));
    EXPECT_EQ(sheet.rows[2][1].dateTime, QDateTime(QDate(2014, 10, 15), QTime(2, 59)));
    EXPECT_EQ(ShownText(sheet.rows[3][1]), QStringLiteral("обратный"));
    EXPECT_EQ(ShownText(sheet.rows[4][1]),
              QStringLiteral("чтение остановлено кнопкой «Стоп» на записи 4 из 25; QLM не ответил на 2 из 5 записей"));
    EXPECT_FALSE(sheet.rows[4][1].fitsColumn);

    QStringList headings;
    for (const SheetCell& cell : sheet.rows[SheetHeadingRow]) {
        headings.append(ShownText(cell));
        EXPECT_TRUE(cell.heading);
    }
    EXPECT_EQ(headings, QStringList({"с", "по", "V м3", "Vчас.м3", "Tн, ч:мм", "Tн за период, ч:мм", "Tн за период, ч",
                                     "часов"}));

    // Every record row as a spreadsheet shows it; the value kinds below. The
    // table was kept before its cells said their spans: record 4's volume,
    // measured across the unanswered record 3, spans two hours all the same
    // and runs from record 2, the one it was measured from.
    const QList<QStringList> shown{
        {"", "14.10.2014 22:59", "12345.6777344", "0.0000000", "100:05", "0:00", "0.0000", ""},
        {"14.10.2014 22:59", "14.10.2014 23:59", "12346.178", "0.500", "101:05", "1:00", "1.0000", "1"},
        {"14.10.2014 23:59", "15.10.2014 00:59", "12346.678", "0.500", "101:50", "0:45", "0.7500", "1"},
        {"15.10.2014 00:59", "15.10.2014 01:59", "", "", "", "", "", ""},
        {"15.10.2014 00:59", "15.10.2014 02:59", "12347.678", "1.000", "", "", "", "2"},
    };
    for (int k = 0; k < 5; ++k) {
        const QList<SheetCell>& row = sheet.rows[SheetFirstRecordRow + k];
        QStringList texts;
        for (const SheetCell& cell : row)
            texts.append(ShownText(cell));
        EXPECT_EQ(texts, shown[k]) << "record " << k;
    }
    const QList<SheetCell>& base = sheet.rows[SheetFirstRecordRow];
    EXPECT_EQ(base[2].kind, Kind::Number);
    EXPECT_EQ(base[2].decimals, 7);
    EXPECT_EQ(base[6].kind, Kind::Number);
    EXPECT_EQ(sheet.rows[SheetFirstRecordRow + 1][3].kind, Kind::Number);
    EXPECT_DOUBLE_EQ(sheet.rows[SheetFirstRecordRow + 1][3].number, 0.5);
    EXPECT_EQ(sheet.rows[SheetFirstRecordRow + 1][5].kind, Kind::Text);
    // Unanswered: empty and shaded, only where the meter gave nothing.
    for (int column = 2; column <= 7; ++column) {
        EXPECT_TRUE(sheet.rows[SheetFirstRecordRow + 3][column].unanswered) << column;
        EXPECT_EQ(sheet.rows[SheetFirstRecordRow + 3][column].kind, Kind::Empty) << column;
        EXPECT_EQ(sheet.rows[SheetFirstRecordRow + 4][column].unanswered, column >= 4 && column <= 6) << column;
        EXPECT_FALSE(sheet.rows[SheetFirstRecordRow + 2][column].unanswered) << column;
    }

    // The totals: labelled, sums as formulas over the record rows (sheet
    // rows 8 to 12) with the table's totals as their results.
    const QList<SheetCell>& totals = sheet.rows[SheetFirstRecordRow + 5];
    EXPECT_EQ(ShownText(totals[0]), QStringLiteral("итого (неполные)"));
    EXPECT_EQ(totals[3].kind, Kind::Formula);
    EXPECT_EQ(totals[3].text, QStringLiteral("=SUM(D8:D12)"));
    EXPECT_DOUBLE_EQ(totals[3].number, 2.0);
    EXPECT_EQ(totals[3].decimals, 3);
    EXPECT_EQ(ShownText(totals[5]), QStringLiteral("1:45"));
    EXPECT_EQ(totals[6].text, QStringLiteral("=SUM(G8:G12)"));
    EXPECT_DOUBLE_EQ(totals[6].number, 1.75);
    EXPECT_EQ(totals[7].text, QStringLiteral("=SUM(H8:H12)"));
    EXPECT_DOUBLE_EQ(totals[7].number, 4);

    // Widths fit the longest text shown in each column, the long note aside.
    EXPECT_EQ(sheet.columnWidths, QList<int>({18, 18, 15, 11, 10, 20, 17, 8}));
}

TEST(WorkbookSheet, BeforeAnyReadTheHeadingsOnly)
{
    const WorkbookSheet sheet = StatisticsSheet(Table, {}, ReadFacts{}, true, QStringLiteral("0000"));
    ASSERT_EQ(sheet.rows.size(), SheetFirstRecordRow);
    EXPECT_EQ(ShownText(sheet.rows[3][1]), QStringLiteral("прямой"));
    EXPECT_EQ(ShownText(sheet.rows[4][1]), QStringLiteral("нет считанных записей"));
}

TEST(WorkbookSheet, ColumnLettersOfFormulas)
{
    // Indexes start at 0. The letters have no zero digit, so Z at 25 is followed by AA at 26, not
    // BA.
    EXPECT_EQ(ColumnLetters(0), QStringLiteral("A"));
    EXPECT_EQ(ColumnLetters(6), QStringLiteral("G"));
    EXPECT_EQ(ColumnLetters(25), QStringLiteral("Z"));
    EXPECT_EQ(ColumnLetters(26), QStringLiteral("AA"));
    EXPECT_EQ(ColumnLetters(27), QStringLiteral("AB"));
}
