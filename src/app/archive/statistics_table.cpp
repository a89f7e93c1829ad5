// The statistics table: its headings, its clearing, and the cells a read writes.

#include "form1.h"
#include "widgets/string_grid.h"

#include <QLineEdit>
#include <QRadioButton>

void TForm1::StartupTableHeadings()
{
    // A heading's index is its column. The text of column 2 is only the starting one: each read
    // writes it again for an hourly or a daily volume.
    const QStringList headings{QStringLiteral("Дата"),    QStringLiteral("V м3"),   QStringLiteral("Vсут.м3"),
                               QStringLiteral("Tн,ч"),    QStringLiteral("Tн,мин"), QStringLiteral("Tн,ч.мин")};
    for (int column = 0; column < headings.size(); ++column)
        SetTableCell(column, 0, headings[column]);
}

void TForm1::ClearStatisticsTable()
{
    static const char* const cleared[] = {"", "0", "0", "0", "00", "0"};
    for (int row = 1; row <= 34; ++row)
        for (int column = 0; column < 6; ++column)
            SetTableCell(column, row, QLatin1String(cleared[column]));
    StringGrid1->ClearShades();
    Shown.read.records.clear();
    // The cleared table holds no read: a report of it is the empty table's.
    Shown.read.facts = ReadFacts{};
    Shown.fromHistory.reset();
}

// A cell without a value leaves the text already in the table, so a record can fill its row in
// several writes.
void TForm1::WriteStatisticsRow(const RowWrites& writes)
{
    for (int column = 0; column < int(writes.cells.size()); ++column)
        if (writes.cells[column])
            SetTableCell(column, writes.row, *writes.cells[column]);
}

void TForm1::ShowRecordError()
{
    // Stands until the next record's label replaces it.
    e_DATA->setText(QStringLiteral("ошибка"));
}

// Shown.read.table and the grid hold the same texts because both are written here; a cell set on
// the grid alone would be absent from the stored read.
void TForm1::SetTableCell(int column, int row, const QString& text)
{
    Shown.read.table.SetCell(column, row, text);
    StringGrid1->SetCell(column, row, text);
}

void TForm1::ShowEmptyTable()
{
    ClearStatisticsTable();
    SetTableCell(0, 1, e_DATA->text());
}
