/*
 * Shapes a read's table for other programs: plain blocks of cells, CSV rows with period bounds and
 * spans, and file names. OutputCells wraps the cell lookup, and TableBlock pulls trimmed text
 * through it. StatisticsCsvRows builds on both, and asks RowSpan how far back each change reaches
 * in order to find where its period starts. Table row r belongs to record r - 1, and the row after
 * the last record is the totals; the index arithmetic here depends on that.
 */
#include "statistics_export.h"

#include "archive/archive_read_value.h"
#include "archive/row_texts.h"
#include "archive/span_text.h"
#include "archive/unanswered_records.h"
#include "number_text.h"

#include <algorithm>

int LastWrittenRow(const ReadRecords& records)
{
    return records.isEmpty() ? 0 : int(records.size()) + 1;
}

TableCellText OutputCells(const TableCellText& cell, const ReadRecords& records, const ReadFacts& facts)
{
    // The order matters: the lookup is completed by ReadTableCells first, and the filter for
    // unanswered records is laid over its result.
    return AnsweredCellsOnly(ReadTableCells(cell, records, facts), records);
}

QList<QStringList> TableBlock(const TableCellText& cell, int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    QList<QStringList> rows;
    for (int row = firstRow; row <= lastRow; ++row) {
        QStringList cells;
        for (int column = firstColumn; column <= lastColumn; ++column)
            cells.append(cell(column, row).trimmed());
        rows.append(cells);
    }
    return rows;
}

QList<QStringList> WholeTable(const TableCellText& cell, const ReadRecords& records, const ReadFacts& facts)
{
    return TableBlock(OutputCells(cell, records, facts), 0, LastWrittenRow(records), 0, StatisticsColumns - 1);
}

QString RecordDateTime(const ReadRecord& record)
{
    // The day read files hour 24 under the index of the next day's hour 0.
    const QDate date = record.hour >= 24 ? record.date.addDays(1) : record.date;
    const int hour = record.hour >= 24 ? 0 : record.hour;
    // Hour 24 of 2014-10-14 comes out as 2014-10-15T00:59, and hour 5 as 2014-10-14T05:59.
    return QStringLiteral("%1T%2:59").arg(date.toString(QStringLiteral("yyyy-MM-dd"))).arg(hour, 2, 10, QLatin1Char('0'));
}

QString DirectionText(bool forward)
{
    return forward ? QStringLiteral("прямой") : QStringLiteral("обратный");
}

QString DecimalHoursText(const QString& hoursDotMinutes)
{
    const QString text = hoursDotMinutes.trimmed();
    if (text.isEmpty())
        return {};
    // "1.15" is 75 minutes and so 1.25 hours. Text that yields no minutes counts as zero, unlike
    // an empty cell, which stays empty.
    const std::optional<int> minutes = TimeDeltaMinutes(text);
    return FormatFixed(minutes ? *minutes / 60.0 : 0.0, 0, 4);
}

namespace {

// The span of one half's change: from its figures. A kept read's records
// carry none: its period cell says a span above 1 where it was written with
// one, and otherwise the records since the half's last answer are the span
// (a read kept before spans were written says none).
template <typename Figures>
std::optional<int> HalfSpan(const std::optional<Figures>& figures, bool answered, int recordNo, int lastAnswered,
                            const QString& periodCell)
{
    // Where figures exist they decide alone: a kind other than Measured means no span, without a
    // look at the period cell.
    if (figures)
        return figures->kind == FigureKind::Measured ? std::optional<int>(figures->span) : std::nullopt;
    // A negative `lastAnswered` means this half has no earlier answer to measure a change from.
    if (!answered || lastAnswered < 0)
        return std::nullopt;
    const int written = SplitSpannedCell(periodCell).span;
    // With no span above 1 in the cell, record 5 after a last answer at record 2 gives 3.
    return written > 1 ? written : recordNo - lastAnswered;
}

} // namespace

std::optional<int> RowSpan(const TableCellText& cell, const ReadRecords& records, int row)
{
    // The heading row and the totals row have no record behind them, so they have no span.
    if (row < 1 || row > records.size())
        return std::nullopt;
    const int recordNo = row - 1;
    // The two halves of a record can be answered separately, so each keeps its own last answer.
    // The loop stops before the row's own record, and -1 remains when nothing earlier was
    // answered.
    int lastVolume = -1;
    int lastTime = -1;
    for (int k = 0; k < recordNo; ++k) {
        if (records[k].volumeAnswered)
            lastVolume = k;
        if (records[k].timeAnswered)
            lastTime = k;
    }
    const ReadRecord& record = records[recordNo];
    // The volume half is asked first, with its period cell in column 2; the operating time, with
    // column 5, is the fallback.
    if (const std::optional<int> span =
            HalfSpan(record.volume, record.volumeAnswered, recordNo, lastVolume, cell(2, row)))
        return span;
    return HalfSpan(record.operatingTime, record.timeAnswered, recordNo, lastTime, cell(5, row));
}

QString SpanHeading(bool dayMode)
{
    return dayMode ? QStringLiteral("часов") : QStringLiteral("дней");
}

QList<QStringList> StatisticsCsvRows(const TableCellText& cell, const ReadRecords& records, const ReadFacts& facts,
                                     bool dayMode)
{
    const TableCellText output = OutputCells(cell, records, facts);
    const int lastColumn = StatisticsColumns - 1;
    const QString direction = DirectionText(facts.forward);
    // Two period columns take the place of the table's label column, then come its five value
    // columns and three added ones, ten in all. The data rows below must keep this order.
    QList<QStringList> rows{QStringList{QStringLiteral("с"), QStringLiteral("по")} +
                            TableBlock(output, 0, 0, 1, lastColumn).first() +
                            QStringList{QStringLiteral("Tн,ч десятичные"), QStringLiteral("направление"),
                                        SpanHeading(dayMode)}};
    const int count = int(records.size());
    int spanned = 0;
    // Without records the last written row is 0, so the loop is skipped and the file has its
    // headings alone. The totals branch can therefore index the records freely.
    for (int row = 1; row <= LastWrittenRow(records); ++row) {
        QString from;
        QString to;
        QString span;
        QStringList values = TableBlock(output, row, row, 1, lastColumn).first();
        if (row == count + 1) { // the totals: from the first answer to the last
            const std::optional<CoveredRange> covered = CoveredRecords(records);
            // When no covered range is found, the totals run from the first record to the last.
            from = RecordDateTime(records[covered ? covered->first : 0]);
            to = RecordDateTime(records[covered ? covered->last : count - 1]);
            // `values` starts at table column 1, so index 0 is the accumulated volume, whose place
            // the label takes on this row.
            values[0] = ReadIncomplete(records, facts) ? QStringLiteral("итого (неполные)") : QStringLiteral("итого");
            span = QString::number(spanned);
        } else {
            to = RecordDateTime(records[row - 1]);
            // A change measured across unanswered records runs from the
            // record it was measured from, as its span says.
            int reach = 1;
            if (const std::optional<int> rowSpan = RowSpan(output, records, row)) {
                span = QString::number(*rowSpan);
                spanned += *rowSpan;
                reach = std::max(1, *rowSpan);
            }
            // Row 5 is record 4, so a span of 3 starts its period at record 1. The base row would
            // reach record -1, and its start stays empty.
            if (row - 1 - reach >= 0)
                from = RecordDateTime(records[row - 1 - reach]);
        }
        // The period columns (table columns 2 and 5) as numbers, their span in its own column.
        values[1] = SplitSpannedCell(values[1]).number;
        values[4] = SplitSpannedCell(values[4]).number;
        // The last value has lost its span by now, so the conversion to decimal hours gets the
        // bare h.mm figure.
        rows.append(QStringList{from, to} + values + QStringList{DecimalHoursText(values.last()), direction, span});
    }
    return rows;
}

QList<CsvKind> StatisticsCsvKinds(const QStringList& headings)
{
    QList<CsvKind> kinds;
    for (const QString& heading : headings) {
        // These literals must match the headings StatisticsCsvRows writes: one renamed there alone
        // would fall through to Number.
        if (heading == QStringLiteral("с") || heading == QStringLiteral("по"))
            kinds.append(CsvKind::DateTime);
        else if (heading == QStringLiteral("направление"))
            kinds.append(CsvKind::Text);
        else
            kinds.append(CsvKind::Number);
    }
    return kinds;
}

QString DirectionNameTag(bool forward)
{
    return forward ? QString() : QStringLiteral("_reverse");
}

QString PeriodNameTag(const ReadRecords& records, bool dayMode)
{
    if (records.isEmpty())
        return {};
    const ReadRecord& first = records.first();
    QString tag = first.date.toString(QStringLiteral("yyyy-MM-dd"));
    if (dayMode)
        tag += QStringLiteral("T%1").arg(first.hour, 2, 10, QLatin1Char('0'));
    return tag;
}

namespace {

QString NameStart(const QString& serialBoxText, const ReadRecords& records, bool dayMode)
{
    QString serial;
    // Blanks are dropped inside the serial number too, so "12 34" becomes "1234".
    for (const QChar c : serialBoxText)
        if (!c.isSpace())
            serial += c;
    QString name = QStringLiteral("QLM_") + serial;
    if (!records.isEmpty())
        name += QLatin1Char('_') + PeriodNameTag(records, dayMode);
    return name;
}

} // namespace

QString ExportFileName(const QString& serialBoxText, const ReadRecords& records, bool dayMode, bool forward,
                       const QString& suffix, const QString& kind)
{
    QString name = NameStart(serialBoxText, records, dayMode) + DirectionNameTag(forward);
    if (!kind.isEmpty())
        name += QLatin1Char('_') + kind;
    return name + QLatin1Char('.') + suffix;
}

QString ReportFileName(const QString& serialBoxText, const ReadRecords& records, bool dayMode, bool forward)
{
    // DirectionNameTag is empty for a forward read, so the forward tag is spelled out here.
    return NameStart(serialBoxText, records, dayMode) + (forward ? QStringLiteral("_forward") : DirectionNameTag(false))
           + QStringLiteral(".pdf");
}
