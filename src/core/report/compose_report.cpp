#include "report/compose_report.h"

#include "protocol/field_parse.h"
#include "report/report_text.h"

namespace {

constexpr int BodyLines = 85;

int BodyY(int n)
{
    return 10 + 3 * n;
}

// A page whose body lines all start blank; the layouts fill in the rest.
class PageBuilder {
public:
    PageBuilder() : body_(BodyLines + 1, ReportText::BlankLine.toString()) {}

    void Set(int n, const QString& text) { body_[n] = text; }
    void Set(int n, QStringView text) { body_[n] = text.toString(); }

    ReportPage Page() const
    {
        ReportPage page;
        page.lines.reserve(BodyLines + 2);
        page.lines.append({10, ReportText::BorderLine.toString()});
        for (int n = 1; n <= BodyLines; ++n)
            page.lines.append({BodyY(n), body_[n]});
        page.lines.append({BodyY(BodyLines + 1), ReportText::BorderLine.toString()});
        return page;
    }

private:
    QList<QString> body_;
};

double CellNumber(const ReportCells& cell, int column, int row)
{
    return ParseStrictNumber(cell(column, row));
}

QString YearText(std::uint16_t year)
{
    return QString::number(year);
}

// Hours and minutes of a row as one h.mm number: 123 h 45 min is 123.45.
QString RowTimeText(const ReportCells& cell, int row)
{
    return TimeText(CellNumber(cell, 3, row) + CellNumber(cell, 4, row) / 100.0);
}

void PadErrorWord(QString& periodText)
{
    if (periodText == ReportText::ErrorWord)
        periodText = ReportText::PaddedErrorWord.toString();
}

// Lines 1 to 8 of a table page: the period, the meter, the table's head.
void TableHead(PageBuilder& page, ReportInput& input, QStringView header)
{
    PadErrorWord(input.periodToText);
    PadErrorWord(input.periodFromText);
    page.Set(3, QStringLiteral("|                              за период с ") + input.periodFromText +
                    QStringLiteral(" по  ") + input.periodToText + QStringLiteral("  ") + YearText(input.recordYear) +
                    QStringLiteral(" года                   |"));
    page.Set(4, QStringLiteral("|                              на основании показаний раходомера QLM № ") +
                    SerialText(input.serialBoxText) + QStringLiteral("                        |"));
    page.Set(5, ReportText::RuleLine);
    page.Set(6, header);
    page.Set(7, input.forward ? ReportText::EmptyRowLine : ReportText::ReverseSubHeaderLine);
    page.Set(8, ReportText::EmptyRowLine);
}

ReportPage DayTablePage(ReportInput& input)
{
    PageBuilder page;
    TableHead(page, input, ReportText::DayHeaderLine);
    // Rows 2 to 26 whatever the table shows: a day always has 25 records.
    int row = 2;
    for (int n = 9; n <= 59; ++n) {
        if (n % 2 == 1) {
            page.Set(n, ReportText::RuleLine);
        } else {
            page.Set(n, TableRowLine(input.cell, row));
            ++row;
        }
    }
    return page.Page();
}

ReportPage MonthTablePage(ReportInput& input)
{
    PageBuilder page;
    TableHead(page, input, ReportText::MonthHeaderLine);
    // Rows 2 to the one before the last shown row, closed by the rule below
    // them; the lines under the table stay blank.
    const int shownRows = input.rowCount;
    if (shownRows < 1)
        page.Set(5, ReportText::BlankLine);
    int row = 2;
    for (int n = 9; n <= 73; ++n) {
        if (n % 2 == 1) {
            page.Set(n, row <= shownRows ? ReportText::RuleLine.toString() : ReportText::BlankLine.toString());
        } else {
            page.Set(n, row < shownRows ? TableRowLine(input.cell, row) : ReportText::BlankLine.toString());
            ++row;
        }
    }
    return page.Page();
}

ReportPage MonthTitlePage(const ReportInput& input)
{
    const ReportCells& cell = input.cell;
    const int last = input.lastRecordNo + 1;
    const QString startVolume = VolumeText(CellNumber(cell, 1, 1));
    const QString startTime = RowTimeText(cell, 1);
    const QString endVolume = VolumeText(CellNumber(cell, 1, last));
    const QString endTime = RowTimeText(cell, last);
    const QString totalVolume = VolumeText(CellNumber(cell, 1, last) - CellNumber(cell, 1, 1));
    const QString totalTime = TotalTimeText(startTime, endTime);

    auto readings = [](const QString& lead, const QString& volume, const QString& time) {
        return lead + volume + QStringLiteral(",    Tнар.чч.мин =") + time + QStringLiteral("              |");
    };

    PageBuilder page;
    page.Set(21, ReportText::TitleLine);
    page.Set(23, input.forward ? ReportText::ForwardSubtitleLine : ReportText::ReverseSubtitleLine);
    page.Set(25, QStringLiteral("|                                    за период с ") + cell(0, 2) + QStringLiteral(" по  ") +
                     cell(0, last) + QStringLiteral("  ") + YearText(input.recordYear) +
                     QStringLiteral(" года                   |"));
    page.Set(27, QStringLiteral("|                                    на основании показаний раходомера QLM № ") +
                     SerialText(input.serialBoxText) + QStringLiteral("                  |"));
    page.Set(40, readings(QStringLiteral("|          Показания на начало периода:  V м3.="), startVolume, startTime));
    page.Set(42, readings(QStringLiteral("|          Показания на конец  периода:  V м3.="), endVolume, endTime));
    page.Set(44, readings(QStringLiteral("|                  И \u0422 О Г О за период:  V м3.="), totalVolume, totalTime));
    page.Set(53, ReportText::ConsumerLine);
    page.Set(56, ReportText::SupplierLine);
    return page.Page();
}

} // namespace

QString ReportTitle(const ReportInput& input)
{
    // After a one-day read the table's rows hold hours, so the dates of the
    // title are the period's own ends.
    const QString from = input.dayMode ? input.periodFromText : input.cell(0, 2);
    const QString to = input.dayMode ? input.periodToText : input.cell(0, input.daysInMonth + 1);
    return QStringLiteral("Otchet_po_QLM_N_") + input.serialBoxText + QStringLiteral("_c_") + from +
           QStringLiteral("_do_") + to + QStringLiteral("  ") + YearText(input.recordYear);
}

QString TableRowLine(const ReportCells& cell, int row)
{
    const QString accumulated = VolumeText(CellNumber(cell, 1, row));
    const QString period = VolumeText(CellNumber(cell, 2, row));
    const QString time = TimeText(CellNumber(cell, 5, row));
    const QString label = cell(0, row);
    if (label.isEmpty())
        return ReportText::EmptyRowLine.toString();
    return QStringLiteral("|                          | ") + label + QStringLiteral("  | ") + accumulated +
           QStringLiteral("  | ") + period + QStringLiteral("  | ") + time + QStringLiteral(" |               |");
}

QList<ReportPage> ComposeReport(ReportInput& input)
{
    if (input.dayMode)
        return {DayTablePage(input)};
    const ReportPage title = MonthTitlePage(input);
    return {title, MonthTablePage(input)};
}
