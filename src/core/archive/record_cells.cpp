/*
 * Turns figures that are already computed into the texts of one table row; no sums are kept here.
 * A cell without a text keeps what the table holds, so each function fills its own columns and can
 * run without disturbing the others.
 */
#include "archive/record_cells.h"

#include "archive/row_texts.h"
#include "archive/span_text.h"
#include "archive/volume_texts.h"
#include "number_text.h"

#include <cstdint>

RowWrites VolumeCells(bool dayMode, int recordNo, const VolumeFigures& figures)
{
    RowWrites writes;
    writes.row = recordNo + 1;
    // One number of decimals, taken from the base rather than from the new value, serves both
    // cells, so the volume and its change line up.
    const int digits = VolumeDigits(float(figures.base));
    writes.cells[1] = FormatVolume(figures.shown, digits);
    const bool hasValue = figures.kind == FigureKind::Measured || (figures.kind == FigureKind::Base && figures.shown > 0);
    // A base record with a volume takes the last branch: its change is 0 and it has no span to
    // name.
    if (!hasValue)
        writes.cells[2] = FormatFloat(0);
    else if (figures.kind == FigureKind::Measured)
        writes.cells[2] = SpannedCellText(FormatVolume(figures.change, digits), figures.span, dayMode);
    else
        writes.cells[2] = FormatVolume(figures.change, digits);
    return writes;
}

RowWrites TimeCells(bool dayMode, int recordNo, const TimeFigures& figures, const HoursMinutes& answer)
{
    RowWrites writes;
    writes.row = recordNo + 1;
    switch (figures.kind) {
    case FigureKind::Base:
        writes.cells[3] = answer.hoursText;
        writes.cells[4] = answer.minutesText;
        break;
    case FigureKind::Measured:
        writes.cells[3] = answer.hoursText;
        writes.cells[4] = answer.minutesText;
        writes.cells[5] = SpannedCellText(FormatTimeDelta(figures.change), figures.span, dayMode);
        break;
    case FigureKind::NoValue:
        // The answer holds no usable time here, so the texts come from the base's minutes: 125
        // splits into 2 hours and 5 minutes.
        writes.cells[3] = QString::number(figures.minutes / 60);
        writes.cells[4] = FormatUnsigned(std::uint32_t(figures.minutes % 60), 2);
        writes.cells[5] = QStringLiteral("0.0");
        break;
    }
    return writes;
}

QString TotalsVolumeText(const ReadTotals& totals)
{
    return FormatVolumeSum(float(totals.volume));
}

QString TotalsTimeText(const ReadTotals& totals)
{
    return FormatTimeDelta(totals.operatingMinutes);
}

RowWrites TotalsCells(bool dayMode, const ReadTotals& totals)
{
    RowWrites writes;
    // Periods are one fewer than records, and row 0 is the headings: 24 periods mean 25 records in
    // rows 1 to 25, with the totals in row 26.
    writes.row = totals.periods + 2;
    writes.cells[0] = TotalsLabel(dayMode, totals.periods);
    writes.cells[2] = TotalsVolumeText(totals);
    writes.cells[3] = QStringLiteral(" ");
    writes.cells[4] = QStringLiteral(" ");
    writes.cells[5] = TotalsTimeText(totals);
    return writes;
}
