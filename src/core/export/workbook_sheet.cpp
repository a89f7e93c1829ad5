/*
 * Lays a read out as a worksheet: a heading block, one line per record and a totals line with
 * formulas. StatisticsSheet drives it, using small helpers that turn table texts into typed cells,
 * so that numbers and dates arrive as values. Formula cells carry their computed result as well,
 * which ShownText uses when columns are measured. Widths are therefore worked out last, once the
 * rows are complete.
 */
#include "export/workbook_sheet.h"

#include "archive/row_texts.h"
#include "archive/span_text.h"
#include "archive/unanswered_records.h"
#include "number_text.h"

#include <QLocale>

#include <algorithm>

namespace {

// The sheet's columns.
enum Column { From, To, Volume, PeriodVolume, Time, PeriodTime, PeriodHours, Span, ColumnCount };

// An empty text becomes an Empty cell, though it keeps its heading mark.
SheetCell Text(const QString& text, bool heading = false)
{
    SheetCell cell;
    cell.kind = text.isEmpty() ? SheetCell::Kind::Empty : SheetCell::Kind::Text;
    cell.text = text;
    cell.heading = heading;
    return cell;
}

SheetCell Number(double value, int decimals)
{
    SheetCell cell;
    cell.kind = SheetCell::Kind::Number;
    cell.number = value;
    cell.decimals = decimals;
    return cell;
}

// The flag sets a value the meter did not give apart from a cell that is merely blank.
SheetCell Unanswered()
{
    SheetCell cell;
    cell.unanswered = true;
    return cell;
}

SheetCell Moment(const ReadRecord& record)
{
    // Hour 24 of a one-day read is hour 0 of the next day.
    SheetCell cell;
    cell.kind = SheetCell::Kind::DateTime;
    // Division and remainder handle both cases: hour 24 adds one day and leaves hour 0, while hour
    // 5 adds none and stays 5.
    cell.dateTime = QDateTime(record.date.addDays(record.hour / 24), QTime(record.hour % 24, 59));
    return cell;
}

// A volume as the table writes it, with as many decimals as it shows.
SheetCell VolumeCell(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok)
        return Text(trimmed);
    // The decimals are counted from the text, because the double has lost trailing zeros: "12.50"
    // gives 2 and "7" gives 0.
    const qsizetype point = trimmed.indexOf(QLatin1Char('.'));
    return Number(value, point < 0 ? 0 : int(trimmed.size() - point - 1));
}

QString HoursMinutes(int minutes)
{
    // The sign is written separately. Dividing -30 by 60 gives 0, so "-0:30" would otherwise lose
    // its minus.
    const int size = qAbs(minutes);
    return QStringLiteral("%1%2:%3")
        .arg(minutes < 0 ? QStringLiteral("-") : QString())
        .arg(size / 60)
        .arg(size % 60, 2, 10, QLatin1Char('0'));
}

// The operating time a meter counts, from the hours and minutes it gave.
SheetCell TimeCell(const QString& hours, const QString& minutes)
{
    bool hoursOk = false;
    bool minutesOk = false;
    const int h = hours.trimmed().toInt(&hoursOk);
    const int m = minutes.trimmed().toInt(&minutesOk);
    // Going through total minutes carries any excess into hours. If either part is not a whole
    // number, both are shown as they stand, joined by a colon.
    return hoursOk && minutesOk ? Text(HoursMinutes(h * 60 + m)) : Text(hours.trimmed() + QLatin1Char(':') + minutes.trimmed());
}

// A period's operating time in minutes, its span aside; the "0" and "0.0"
// of a row without a period are none.
int PeriodMinutesOf(const QString& hoursDotMinutes)
{
    // The span must be split off first, so that the bare h.mm figure is what gets parsed.
    return TimeDeltaMinutes(SplitSpannedCell(hoursDotMinutes).number).value_or(0);
}

SheetCell Formula(const QString& formula, double result, int decimals)
{
    // Built as a number first, so the result and its decimals stay in the cell beside the formula
    // text.
    SheetCell cell = Number(result, decimals);
    cell.kind = SheetCell::Kind::Formula;
    cell.text = formula;
    return cell;
}

QString SumOf(int column, int firstRow, int lastRow)
{
    // Rows and columns are counted from 0 here and from 1 in the sheet: column 3 with rows 7 to 9
    // gives =SUM(D8:D10).
    return QStringLiteral("=SUM(%1%2:%1%3)").arg(ColumnLetters(column)).arg(firstRow + 1).arg(lastRow + 1);
}

QString ReadNote(const ReadRecords& records, const ReadFacts& facts)
{
    if (records.isEmpty())
        return QStringLiteral("нет считанных записей");
    const UnansweredCount count = CountUnanswered(records);
    QString note = ReadEndText(facts, count.records);
    if (count.unanswered > 0)
        note += QStringLiteral("; QLM не ответил на %1 из %2 записей").arg(count.unanswered).arg(count.records);
    return note;
}

QList<int> ColumnWidths(const QList<QList<SheetCell>>& rows)
{
    QList<int> widths;
    for (const QList<SheetCell>& row : rows) {
        for (int column = 0; column < row.size(); ++column) {
            // Columns are visited from 0 upwards, so one append is enough to reach the current
            // one. 8 is the least width.
            if (widths.size() <= column)
                widths.append(8);
            // Cells with `fitsColumn` off, such as the long reading note, do not stretch their
            // column.
            if (row[column].fitsColumn)
                widths[column] = std::max(widths[column], int(ShownText(row[column]).size()) + 2);
        }
    }
    return widths;
}

} // namespace

QString ColumnLetters(int column)
{
    QString letters;
    // Letters have no zero digit, hence the n - 1 in each step: column 25 is Z, and column 26
    // starts with n = 27, gives A, leaves 1 and gives A again, so AA.
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

QString ShownText(const SheetCell& cell)
{
    switch (cell.kind) {
    case SheetCell::Kind::Empty:
        return {};
    case SheetCell::Kind::Text:
        return cell.text;
    case SheetCell::Kind::Number:
    case SheetCell::Kind::Formula:
        return FormatFixed(cell.number, 0, cell.decimals);
    case SheetCell::Kind::DateTime:
        return cell.dateTime.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    }
    return {};
}

WorkbookSheet StatisticsSheet(const TableCellText& table, const ReadRecords& records, const ReadFacts& facts,
                              bool dayMode, const QString& serialBoxText)
{
    // The filter for unanswered records is not applied here, because the lines below test each
    // half with CellAnswered and mark its cells instead of leaving them blank.
    const TableCellText cell = ReadTableCells(table, records, facts);
    const int count = int(records.size());
    WorkbookSheet sheet;
    sheet.name = QStringLiteral("Статистика");
    QList<QList<SheetCell>>& rows = sheet.rows;

    // Seven rows come before the records, the blank one and the headings included.
    // SheetFirstRecordRow has to agree with that number, or the sums and the frozen rows would
    // miss their place.
    rows.append({Text(QStringLiteral("Расходомер QLM №"), true), Text(serialBoxText.trimmed())});
    rows.append({Text(QStringLiteral("Период с"), true), count > 0 ? Moment(records.first()) : SheetCell()});
    rows.append({Text(QStringLiteral("по"), true), count > 0 ? Moment(records.last()) : SheetCell()});
    rows.append({Text(QStringLiteral("Направление"), true), Text(DirectionText(facts.forward))});
    SheetCell note = Text(ReadNote(records, facts));
    note.fitsColumn = false;
    rows.append({Text(QStringLiteral("Чтение"), true), note});
    rows.append(QList<SheetCell>());
    rows.append({Text(QStringLiteral("с"), true), Text(QStringLiteral("по"), true), Text(cell(1, 0).trimmed(), true),
                 Text(cell(2, 0).trimmed(), true), Text(QStringLiteral("Tн, ч:мм"), true),
                 Text(QStringLiteral("Tн за период, ч:мм"), true), Text(QStringLiteral("Tн за период, ч"), true),
                 Text(SpanHeading(dayMode), true)});

    for (int row = 1; row <= count; ++row) {
        // The line gets its full set of cells at once, so one that is not filled, such as the
        // start of the base row, still holds its column.
        QList<SheetCell> line(ColumnCount);
        // A change measured across unanswered records runs from the record
        // it was measured from.
        const int reach = std::max(1, RowSpan(cell, records, row).value_or(1));
        if (row - 1 - reach >= 0)
            line[From] = Moment(records[row - 1 - reach]);
        line[To] = Moment(records[row - 1]);
        // Column 1 stands for the volume half and column 3 for the operating time. Either can be
        // unanswered while the other has values.
        if (CellAnswered(records, 1, row)) {
            line[Volume] = VolumeCell(cell(1, row));
            line[PeriodVolume] = VolumeCell(SplitSpannedCell(cell(2, row)).number);
        } else {
            line[Volume] = line[PeriodVolume] = Unanswered();
        }
        if (CellAnswered(records, 3, row)) {
            line[Time] = TimeCell(cell(3, row), cell(4, row));
            const int minutes = PeriodMinutesOf(cell(5, row));
            line[PeriodTime] = Text(HoursMinutes(minutes));
            line[PeriodHours] = Number(minutes / 60.0, 4);
        } else {
            line[Time] = line[PeriodTime] = line[PeriodHours] = Unanswered();
        }
        // A row without a change leaves the span blank when its record was answered, as on the
        // base row, and is marked when it was not.
        if (const std::optional<int> span = RowSpan(cell, records, row))
            line[Span] = Number(*span, 0);
        else if (!records[row - 1].Answered())
            line[Span] = Unanswered();
        rows.append(line);
    }

    if (count > 0) {
        // `totalsRow` is a row of the read's table, while `firstRow` and `lastRow` are rows of the
        // sheet.
        const int totalsRow = count + 1;
        const int firstRow = SheetFirstRecordRow;
        const int lastRow = SheetFirstRecordRow + count - 1;
        QList<SheetCell> line(ColumnCount);
        line[From] = Text(ReadIncomplete(records, facts) ? QStringLiteral("итого (неполные)") : QStringLiteral("итого"),
                          true);
        line[From].fitsColumn = false;
        bool ok = false;
        const double volume = QLocale::c().toDouble(cell(2, totalsRow).trimmed(), &ok);
        // The table's own total is stored as the formula's result, or 0 when its text is not a
        // number.
        line[PeriodVolume] = Formula(SumOf(PeriodVolume, firstRow, lastRow), ok ? volume : 0.0, 3);
        const int minutes = PeriodMinutesOf(cell(5, totalsRow));
        // The h:mm column holds text, which SUM would pass over, so its total is written out and
        // the decimal hours beside it carry the formula.
        line[PeriodTime] = Text(HoursMinutes(minutes));
        line[PeriodHours] = Formula(SumOf(PeriodHours, firstRow, lastRow), minutes / 60.0, 4);
        int spanned = 0;
        // Adds up the same spans the lines above show, so the stored result agrees with the
        // formula.
        for (int row = 1; row <= count; ++row)
            spanned += RowSpan(cell, records, row).value_or(0);
        line[Span] = Formula(SumOf(Span, firstRow, lastRow), spanned, 0);
        rows.append(line);
    }
    sheet.frozenRows = SheetFirstRecordRow;
    sheet.columnWidths = ColumnWidths(rows);
    return sheet;
}
