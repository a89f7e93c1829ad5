/*
 * Writes a number and its span of records as one cell text and splits it again, expecting both
 * back, then splits texts that name no usable span.
 */
#include "archive/span_text.h"

#include <gtest/gtest.h>

TEST(SpanText, AChangeOverSeveralRecordsSaysItsSpanAndReadsBack)
{
    struct Case {
        const char* number;
        int span;
        bool dayMode;
        const char* text;
    };
    const Case cases[] = {
        {"2.7998", 2, true, "2.7998 за 2 ч"},
        {"4.0", 4, true, "4.0 за 4 ч"},
        {"31.250", 3, false, "31.250 за 3 дн"},
        {"1.2998", 1, true, "1.2998"},
        {"0.00", 0, true, "0.00"},
    };
    for (const Case& c : cases) {
        const QString text = SpannedCellText(QString::fromUtf8(c.number), c.span, c.dayMode);
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.text;
        const SpannedCell back = SplitSpannedCell(text);
        EXPECT_EQ(back.number, QString::fromUtf8(c.number)) << c.text;
        // Spans 0 and 1 both give the bare number, so "0.00" written with span 0 reads back as 1.
        EXPECT_EQ(back.span, c.span > 1 ? c.span : 1) << c.text;
    }
}

TEST(SpanText, ACellWithoutASpanIsItsTrimmedNumberOverOneRecord)
{
    const SpannedCell cell = SplitSpannedCell(QStringLiteral("  1843.3210 "));
    EXPECT_EQ(cell.number, QStringLiteral("1843.3210"));
    EXPECT_EQ(cell.span, 1);
    EXPECT_EQ(SplitSpannedCell(QString()).number, QString());
    // "x" is no count, so the span falls back to 1 despite the "за … ч" form.
    EXPECT_EQ(SplitSpannedCell(QStringLiteral("5 за x ч")).span, 1);
}
