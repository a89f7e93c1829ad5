/*
 * Checks how table cells are written as CSV in two dialects, one for Russian spreadsheets and one
 * for programs. A cell changes only if the kind of its column and its own text agree, so labels
 * and odd values in a column of numbers pass through. The cell rule is tried first, then whole
 * documents made from the shared Rows and Kinds, and last the lookup of a dialect by name.
 */
#include "export/csv_dialect.h"
#include "export/delimited_text.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

namespace {

TEST(CsvDialect, OnlyNumbersAndDateTimesChangeAndOnlyWhenTheyAreThat)
{
    using enum CsvKind;
    // `russian` is the expected Russian cell. For Rfc4180 the loop expects `text` itself, whatever
    // the kind.
    struct Case {
        const char* text;
        CsvKind kind;
        const char* russian;
    } const cases[] = {
        {"4321.500", Number, "4321,500"},
        {"-0.0833", Number, "-0,0833"},
        {"12", Number, "12"},
        {"", Number, ""},
        // Texts in a column of numbers stay as they are.
        {"итого", Number, "итого"},
        {"2.7998 за 2 ч", Number, "2.7998 за 2 ч"},
        {"1.2.3", Number, "1.2.3"},
        {"3 5", Number, "3 5"},
        // A number in a column of texts is no number.
        {"12.5", Text, "12.5"},
        {"2014-10-14T05:59", DateTime, "14.10.2014 05:59"},
        {"2014-10-14T23:07:31", DateTime, "14.10.2014 23:07"},
        {"2014-10-14T23:07:31.250", DateTime, "14.10.2014 23:07"},
        {"", DateTime, ""},
        {"2014-10-14", DateTime, "2014-10-14"},
        {"14.10.2014 05:59", DateTime, "14.10.2014 05:59"},
        {"2014-10-14T05:59", Text, "2014-10-14T05:59"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(DialectCellText(text, c.kind, CsvDialect::Russian), QString::fromUtf8(c.russian)) << c.text;
        EXPECT_EQ(DialectCellText(text, c.kind, CsvDialect::Rfc4180), text) << c.text;
    }
}

// The first row holds headings, which stay as they are under any kind. The last column holds a
// semicolon, quotes and a line break, the characters that force quoting.
const QList<QStringList> Rows{
    {QStringLiteral("с"), QStringLiteral("V м3"), QStringLiteral("Tн,ч"), QStringLiteral("note")},
    {QStringLiteral("2014-10-14T05:59"), QStringLiteral("12.345"), QStringLiteral("1.15"), QStringLiteral("a;b")},
    {QString(), QStringLiteral("итого"), QStringLiteral("-3"), QStringLiteral("say \"hi\"\nthere")},
};
const QList<CsvKind> Kinds{CsvKind::DateTime, CsvKind::Number, CsvKind::Number};

TEST(CsvDialect, TheRussianFilePartsFieldsBySemicolonsAndQuotesWhatHoldsOne)
{
    // The file opens with a UTF-8 byte order mark. `12,345` needs no quotes since the semicolon
    // parts the fields. Quotes inside a field are doubled, and its line break stays a bare \n
    // while rows end in \r\n.
    const QByteArray expected = QByteArrayLiteral("\xEF\xBB\xBF") +
                                QStringLiteral("с;V м3;Tн,ч;note\r\n"
                                               "14.10.2014 05:59;12,345;1,15;\"a;b\"\r\n"
                                               ";итого;-3;\"say \"\"hi\"\"\nthere\"\r\n")
                                    .toUtf8();
    // The fourth column has no kind: a text.
    EXPECT_EQ(CsvDocument(Rows, CsvDialect::Russian, Kinds), expected);
    EXPECT_EQ(CsvDocument({}, CsvDialect::Russian, Kinds), QByteArrayLiteral("\xEF\xBB\xBF"));
}

TEST(CsvDialect, TheFileForProgramsIsTodaysByteForByte)
{
    // Kinds given for this dialect make no difference to the bytes.
    EXPECT_EQ(CsvDocument(Rows, CsvDialect::Rfc4180, Kinds), CsvDocument(Rows));
    EXPECT_EQ(CsvDialectNamed(QStringLiteral("ru")), CsvDialect::Russian);
    EXPECT_EQ(CsvDialectNamed(QStringLiteral("rfc4180")), CsvDialect::Rfc4180);
    // An unknown name gives no value, not a default dialect.
    EXPECT_EQ(CsvDialectNamed(QStringLiteral("excel")), std::nullopt);
}

} // namespace
