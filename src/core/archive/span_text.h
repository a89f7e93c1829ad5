#pragma once

#include <QString>

// A change measured across records that went unanswered (or gave no value)
// covers more than the one hour, or day, its row stands for; its cell says
// so after the number: "2.7998 за 2 ч" in a day read, "за 2 дн" in a month
// read. A change of one record is the number alone.

// The unit of a span: "ч" for the hours of a day read, "дн" for the days of
// a month read.
QString SpanUnit(bool dayMode);

// `number` followed by " за <span> <unit>" when span is above 1; the number
// alone otherwise.
QString SpannedCellText(const QString& number, int span, bool dayMode);

// A period cell read back: its number and the records its change spans, 1
// for a cell without a span (an ordinary row, or one kept before spans were
// written). Blanks around the number are trimmed.
struct SpannedCell {
    QString number;
    int span = 1;
};
SpannedCell SplitSpannedCell(const QString& cell);
