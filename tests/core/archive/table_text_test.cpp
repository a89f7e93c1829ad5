/*
 * Checks that a text table takes writes at cells it has not held before, answers empty text
 * elsewhere, and hands out a view that follows later writes.
 */
#include "archive/table_text.h"

#include <gtest/gtest.h>

TEST(TableTextTest, CellsNeverWrittenAreEmptyAndWritesBelowAnyRowAreKept)
{
    TableText table;
    EXPECT_EQ(table.Cell(0, 0), QString());
    table.SetCell(5, 40, QStringLiteral("1.250"));
    EXPECT_EQ(table.Cell(5, 40), QStringLiteral("1.250"));
    EXPECT_EQ(table.Cell(4, 40), QString());
    EXPECT_EQ(table.Cell(5, 39), QString());
    EXPECT_EQ(table.Cell(6, 40), QString());
    EXPECT_EQ(table.Cell(-1, 40), QString());
    table.SetCell(-1, 2, QStringLiteral("x")); // nowhere
    EXPECT_EQ(table.Cell(0, 2), QString());
}

TEST(TableTextTest, TheOutputsViewIsTheTableAsItIsWhenACellIsAsked)
{
    TableText table;
    // Taken before either write on purpose: a view that copied the cells here would miss both
    // 0.500 and 0.750.
    const TableCells cells = table.Cells();
    table.SetCell(2, 3, QStringLiteral("0.500"));
    EXPECT_EQ(cells(2, 3), QStringLiteral("0.500"));
    table.SetCell(2, 3, QStringLiteral("0.750"));
    EXPECT_EQ(cells(2, 3), QStringLiteral("0.750"));
}
