#include "statistics_export.h"

int LastWrittenRow(const ReadRecords& records)
{
    return records.isEmpty() ? 0 : int(records.size()) + 1;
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

QList<QStringList> WholeTable(const TableCellText& cell, const ReadRecords& records)
{
    return TableBlock(cell, 0, LastWrittenRow(records), 0, StatisticsColumns - 1);
}

QString RecordDateTime(const ReadRecord& record)
{
    // The day read files hour 24 under the index of the next day's hour 0.
    const QDate date = record.hour >= 24 ? record.date.addDays(1) : record.date;
    const int hour = record.hour >= 24 ? 0 : record.hour;
    return QStringLiteral("%1T%2:59").arg(date.toString(QStringLiteral("yyyy-MM-dd"))).arg(hour, 2, 10, QLatin1Char('0'));
}

QList<QStringList> StatisticsCsvRows(const TableCellText& cell, const ReadRecords& records)
{
    const int lastColumn = StatisticsColumns - 1;
    QList<QStringList> rows{QStringList{QStringLiteral("с"), QStringLiteral("по")} +
                            TableBlock(cell, 0, 0, 1, lastColumn).first()};
    const int count = int(records.size());
    for (int row = 1; row <= LastWrittenRow(records); ++row) {
        QString from;
        QString to;
        if (row == count + 1) { // the totals
            from = RecordDateTime(records.first());
            to = RecordDateTime(records.last());
        } else {
            if (row >= 2)
                from = RecordDateTime(records[row - 2]);
            to = RecordDateTime(records[row - 1]);
        }
        rows.append(QStringList{from, to} + TableBlock(cell, row, row, 1, lastColumn).first());
    }
    return rows;
}

QString ExportFileName(const QString& serialBoxText, const ReadRecords& records, const QString& suffix)
{
    QString serial;
    for (const QChar c : serialBoxText)
        if (!c.isSpace())
            serial += c;
    QString name = QStringLiteral("QLM_") + serial;
    if (!records.isEmpty())
        name += QLatin1Char('_') + records.first().date.toString(QStringLiteral("yyyy-MM-dd"));
    return name + QLatin1Char('.') + suffix;
}
