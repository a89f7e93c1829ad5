#include "statistics_export.h"

#include "archive/row_texts.h"
#include "archive/unanswered_records.h"
#include "number_text.h"

int LastWrittenRow(const ReadRecords& records)
{
    return records.isEmpty() ? 0 : int(records.size()) + 1;
}

TableCellText OutputCells(const TableCellText& cell, const ReadRecords& records, const ReadFacts& facts)
{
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
    const std::optional<int> minutes = TimeDeltaMinutes(text);
    return FormatFixed(minutes ? *minutes / 60.0 : 0.0, 0, 4);
}

QList<QStringList> StatisticsCsvRows(const TableCellText& cell, const ReadRecords& records, const ReadFacts& facts)
{
    const TableCellText output = OutputCells(cell, records, facts);
    const int lastColumn = StatisticsColumns - 1;
    const QString direction = DirectionText(facts.forward);
    QList<QStringList> rows{QStringList{QStringLiteral("с"), QStringLiteral("по")} +
                            TableBlock(output, 0, 0, 1, lastColumn).first() +
                            QStringList{QStringLiteral("Tн,ч десятичные"), QStringLiteral("направление")}};
    const int count = int(records.size());
    for (int row = 1; row <= LastWrittenRow(records); ++row) {
        QString from;
        QString to;
        QStringList values = TableBlock(output, row, row, 1, lastColumn).first();
        if (row == count + 1) { // the totals
            from = RecordDateTime(records.first());
            to = RecordDateTime(records.last());
            values[0] = ReadIncomplete(records, facts) ? QStringLiteral("итого (неполные)") : QStringLiteral("итого");
        } else {
            if (row >= 2)
                from = RecordDateTime(records[row - 2]);
            to = RecordDateTime(records[row - 1]);
        }
        rows.append(QStringList{from, to} + values + QStringList{DecimalHoursText(values.last()), direction});
    }
    return rows;
}

QList<CsvKind> StatisticsCsvKinds(const QStringList& headings)
{
    QList<CsvKind> kinds;
    for (const QString& heading : headings) {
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
    return NameStart(serialBoxText, records, dayMode) + (forward ? QStringLiteral("_forward") : DirectionNameTag(false))
           + QStringLiteral(".pdf");
}
