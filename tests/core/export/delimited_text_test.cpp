/*
 * Checks the two text forms of a table: CSV with a byte order mark and CRLF line ends, and
 * tab-separated text without the mark and with bare line feeds.
 */
#include "export/delimited_text.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

namespace {

// The comma and the tab tell the two forms apart: CSV quotes the cell with the comma and leaves
// the tab bare, tab-separated text does the reverse, and quotes, line feeds and carriage returns
// are quoted in both.
const QList<QStringList> Awkward{
    {QStringLiteral("Tн,ч"), QStringLiteral("plain"), QString()},
    {QStringLiteral("say \"hi\""), QStringLiteral("two\nlines"), QStringLiteral("a\tb")},
    {QStringLiteral("cr\r"), QStringLiteral("12345.678"), QStringLiteral("V м3")},
};

TEST(DelimitedText, CsvQuotesOnlyWhatNeedsItAndEndsLinesWithCrLfAfterABom)
{
    const QByteArray expected = QByteArrayLiteral("\xEF\xBB\xBF") +
                                QStringLiteral("\"Tн,ч\",plain,\r\n"
                                               "\"say \"\"hi\"\"\",\"two\nlines\",a\tb\r\n"
                                               "\"cr\r\",12345.678,V м3\r\n")
                                    .toUtf8();
    EXPECT_EQ(CsvDocument(Awkward), expected);
}

TEST(DelimitedText, CsvOfNoRowsIsTheBomAlone)
{
    EXPECT_EQ(CsvDocument({}), QByteArrayLiteral("\xEF\xBB\xBF"));
    // A row with a single empty cell still writes its line end, unlike no rows at all.
    EXPECT_EQ(CsvDocument({QStringList{QString()}}), QByteArrayLiteral("\xEF\xBB\xBF\r\n"));
}

TEST(DelimitedText, TabSeparatedTextKeepsOneCellPerCell)
{
    const QString expected = QStringLiteral("Tн,ч\tplain\t\n"
                                            "\"say \"\"hi\"\"\"\t\"two\nlines\"\t\"a\tb\"\n"
                                            "\"cr\r\"\t12345.678\tV м3\n");
    EXPECT_EQ(TabSeparatedText(Awkward), expected);
    EXPECT_EQ(TabSeparatedText({}), QString());
}

} // namespace
