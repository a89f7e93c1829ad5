/*
 * Writes a period cell's number together with the records its change spans and splits such a cell
 * again, both around the same separator.
 */
#include "archive/span_text.h"

namespace {
const QString SpanWord = QStringLiteral(" за ");
}

QString SpanUnit(bool dayMode)
{
    return dayMode ? QStringLiteral("ч") : QStringLiteral("дн");
}

QString SpannedCellText(const QString& number, int span, bool dayMode)
{
    if (span <= 1)
        return number;
    return number + SpanWord + QString::number(span) + QLatin1Char(' ') + SpanUnit(dayMode);
}

SpannedCell SplitSpannedCell(const QString& cell)
{
    const int at = cell.indexOf(SpanWord);
    if (at < 0)
        return {cell.trimmed(), 1};
    // "<number> за <span> <unit>": the span is the word after "за".
    const QString rest = cell.mid(at + SpanWord.size()).trimmed();
    bool ok = false;
    const int span = rest.section(QLatin1Char(' '), 0, 0).toInt(&ok);
    // A span word that is no number, or is below 1, leaves the whole cell as the number, with span
    // 1.
    if (!ok || span < 1)
        return {cell.trimmed(), 1};
    return {cell.left(at).trimmed(), span};
}
