/*
 * Writes the fixed texts of the statistics table: the headings in row 0 and the cleared values
 * below them.
 */
#include "form1.h"
#include "widgets/string_grid.h"

void TForm1::StartupTableHeadings()
{
    const QStringList headings{QStringLiteral("Дата"),    QStringLiteral("V м3"),   QStringLiteral("Vсут.м3"),
                               QStringLiteral("Tн,ч"),    QStringLiteral("Tн,мин"), QStringLiteral("Tн,ч.мин")};
    for (int column = 0; column < headings.size(); ++column)
        StringGrid1->SetCell(column, 0, headings[column]);
}

void TForm1::ClearStatisticsTable()
{
    static const char* const cleared[] = {"", "0", "0", "0", "00", "0"};
    // Column 0 is emptied too, so the old labels go. SetCell also stores rows that are not shown,
    // so rows hidden now come back cleared.
    for (int row = 1; row <= 34; ++row)
        for (int column = 0; column < 6; ++column)
            StringGrid1->SetCell(column, row, QLatin1String(cleared[column]));
}

void TForm1::ReadRecordVolume()
{
}

void TForm1::ReadRecordHours()
{
}
