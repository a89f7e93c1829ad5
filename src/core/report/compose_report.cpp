#include "report/compose_report.h"

#include "archive/hour_index.h"
#include "archive/row_texts.h"
#include "archive/span_text.h"
#include "archive/unanswered_records.h"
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

// A period cell's number, the span it may carry aside.
double PeriodNumber(const ReportCells& cell, int column, int row)
{
    return ParseStrictNumber(SplitSpannedCell(cell(column, row)).number);
}

// The period volume field, in the volume field's width and the two blanks
// before the column's edge: the number, followed by the records its change
// spans when more than one.
QString PeriodVolumeField(const ReportCells& cell, int row, bool dayMode)
{
    const QString number = VolumeText(PeriodNumber(cell, 2, row));
    const int span = SplitSpannedCell(cell(2, row)).span;
    if (span <= 1)
        return number + QStringLiteral("  ");
    const QString text = SpannedCellText(number.trimmed(), span, dayMode);
    constexpr int Width = 13;
    if (text.size() <= Width)
        return text.rightJustified(Width) + QStringLiteral("  ");
    return text + QString(qMax(1, Width + 2 - int(text.size())), QLatin1Char(' '));
}

// The blank column after the time: the records a period time's change spans
// when more than one.
QString TimeSpanField(const ReportCells& cell, int row, bool dayMode)
{
    const int span = SplitSpannedCell(cell(5, row)).span;
    if (span <= 1)
        return QString(15, QLatin1Char(' '));
    return (QStringLiteral("  ") + SpannedCellText(QString(), span, dayMode).trimmed()).leftJustified(15);
}

QString RecordRowLine(const QString& label, const QString& accumulated, const QString& periodField,
                      const QString& time, const QString& timeSpanField)
{
    return QStringLiteral("|                          | ") + label + QStringLiteral("  | ") + accumulated +
           QStringLiteral("  | ") + periodField + QStringLiteral("| ") + time + QStringLiteral(" |") + timeSpanField +
           QStringLiteral("|");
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

// The period a read really measured: from the first to the last record the
// meter answered. Row k + 1 holds record k's readings; row k + 2 carries
// its label, and row k + 1 the label of the day before, which the title
// page names as the last. Without known records: the rows the table
// always had, the start and end texts the read kept and the year of its last record.
struct ReportEnds {
    int startRow = 1;
    int endRow = 1;
    QString fromLabel;   // labels of the month title page
    QString toLabel;
    QString periodFrom;  // texts of the table pages' period line
    QString periodTo;
    std::uint16_t year = 0;
};

QString RecordPeriodText(const ReadRecord& record)
{
    return PeriodText(HourIndexLabel(HourIndexAt(record.date, record.hour)));
}

ReportEnds EndsOf(ReportInput& input)
{
    ReportEnds ends;
    if (const std::optional<AnsweredSpan> span = AnsweredSpanOf(input.records)) {
        ends.startRow = span->first + 1;
        ends.endRow = span->last + 1;
        ends.fromLabel = input.cell(0, span->first + 2);
        ends.toLabel = input.cell(0, span->last + 1);
        ends.periodFrom = RecordPeriodText(input.records[span->first]);
        ends.periodTo = RecordPeriodText(input.records[span->last]);
        ends.year = std::uint16_t(input.records[span->last].date.year());
        return ends;
    }
    PadErrorWord(input.periodToText);
    PadErrorWord(input.periodFromText);
    ends.endRow = input.lastRecordNo + 1;
    ends.fromLabel = input.cell(0, 2);
    ends.toLabel = input.cell(0, ends.endRow);
    ends.periodFrom = input.periodFromText;
    ends.periodTo = input.periodToText;
    ends.year = input.recordYear;
    return ends;
}

// The totals of an incomplete read say so in the blank end of their line.
QString MarkedIncomplete(const QString& line, QStringView blankEnd, QStringView mark)
{
    return line.endsWith(blankEnd) ? line.chopped(blankEnd.size()) + mark.toString() : line;
}

// Lines 1 to 8 of a table page: the period, the meter, the table's head.
void TableHead(PageBuilder& page, ReportInput& input, QStringView header)
{
    const ReportEnds ends = EndsOf(input);
    page.Set(3, QStringLiteral("|                              за период с ") + ends.periodFrom +
                    QStringLiteral(" по  ") + ends.periodTo + QStringLiteral("  ") + YearText(ends.year) +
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
            page.Set(n, ReadRowLine(input, row));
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
            page.Set(n, row < shownRows ? ReadRowLine(input, row) : ReportText::BlankLine.toString());
            ++row;
        }
    }
    return page.Page();
}

ReportPage MonthTitlePage(ReportInput& input)
{
    const ReportCells& cell = input.cell;
    const ReportEnds ends = EndsOf(input);
    const int first = ends.startRow;
    const int last = ends.endRow;
    const QString startVolume = VolumeText(CellNumber(cell, 1, first));
    const QString startTime = RowTimeText(cell, first);
    const QString endVolume = VolumeText(CellNumber(cell, 1, last));
    const QString endTime = RowTimeText(cell, last);
    const QString totalVolume = VolumeText(CellNumber(cell, 1, last) - CellNumber(cell, 1, first));
    const QString totalTime = TotalTimeText(startTime, endTime);

    auto readings = [](const QString& lead, const QString& volume, const QString& time) {
        return lead + volume + QStringLiteral(",    Tнар.чч.мин =") + time + QStringLiteral("              |");
    };

    PageBuilder page;
    page.Set(21, ReportText::TitleLine);
    page.Set(23, input.forward ? ReportText::ForwardSubtitleLine : ReportText::ReverseSubtitleLine);
    page.Set(25, QStringLiteral("|                                    за период с ") + ends.fromLabel + QStringLiteral(" по  ") +
                     ends.toLabel + QStringLiteral("  ") + YearText(ends.year) +
                     QStringLiteral(" года                   |"));
    page.Set(27, QStringLiteral("|                                    на основании показаний раходомера QLM № ") +
                     SerialText(input.serialBoxText) + QStringLiteral("                  |"));
    page.Set(40, readings(QStringLiteral("|          Показания на начало периода:  V м3.="), startVolume, startTime));
    page.Set(42, readings(QStringLiteral("|          Показания на конец  периода:  V м3.="), endVolume, endTime));
    QString totals = readings(QStringLiteral("|                  И \u0422 О Г О за период:  V м3.="), totalVolume, totalTime);
    if (ReadIncomplete(input.records, input.facts))
        totals = MarkedIncomplete(totals, u"              |", u"  (неполные)  |");
    page.Set(44, totals);
    page.Set(53, ReportText::ConsumerLine);
    page.Set(56, ReportText::SupplierLine);
    return page.Page();
}

} // namespace

QString ReportTitle(const ReportInput& input)
{
    // After a one-day read the table's rows hold hours, so the dates of the
    // title are the period's own ends.
    QString from = input.dayMode ? input.periodFromText : input.cell(0, 2);
    QString to = input.dayMode ? input.periodToText : input.cell(0, input.daysInMonth + 1);
    std::uint16_t year = input.recordYear;
    if (const std::optional<AnsweredSpan> span = AnsweredSpanOf(input.records)) {
        from = input.dayMode ? RecordPeriodText(input.records[span->first]) : input.cell(0, span->first + 2);
        to = input.dayMode ? RecordPeriodText(input.records[span->last]) : input.cell(0, span->last + 1);
        year = std::uint16_t(input.records[span->last].date.year());
    }
    return QStringLiteral("Otchet_po_QLM_N_") + input.serialBoxText + QStringLiteral("_c_") + from +
           QStringLiteral("_do_") + to + QStringLiteral("  ") + YearText(year);
}

QString TableRowLine(const ReportCells& cell, int row, bool dayMode)
{
    // A row without a label prints empty; a read leaves the cells of a row
    // it never reached empty too, and only a text that is there must be a
    // number.
    const QString label = cell(0, row);
    if (label.isEmpty()) {
        if (!cell(1, row).isEmpty())
            CellNumber(cell, 1, row);
        for (const int column : {2, 5})
            if (!cell(column, row).isEmpty())
                PeriodNumber(cell, column, row);
        return ReportText::EmptyRowLine.toString();
    }
    const QString accumulated = VolumeText(CellNumber(cell, 1, row));
    const QString period = PeriodVolumeField(cell, row, dayMode);
    const QString time = TimeText(PeriodNumber(cell, 5, row));
    return RecordRowLine(label, accumulated, period, time, TimeSpanField(cell, row, dayMode));
}

QString ReadRowLine(const ReportInput& input, int row)
{
    const ReadRecords& records = input.records;
    const int count = int(records.size());
    if (count == 0 || row < 2 || row > count + 1)
        return TableRowLine(input.cell, row, input.dayMode);
    if (row == count + 1) {
        const QString line = TableRowLine(input.cell, row, input.dayMode);
        return ReadIncomplete(records, input.facts) ? MarkedIncomplete(line, u"               |", u"  (неполные)   |")
                                                    : line;
    }
    const ReadRecord& record = records[row - 1];
    if (record.Answered())
        return TableRowLine(input.cell, row, input.dayMode);
    const QString accumulated = record.volumeAnswered ? VolumeText(CellNumber(input.cell, 1, row))
                                                      : ReportText::NoAnswerVolume.toString();
    const QString period =
        record.volumeAnswered ? PeriodVolumeField(input.cell, row, input.dayMode) : QString(15, QLatin1Char(' '));
    const QString time = record.timeAnswered ? TimeText(PeriodNumber(input.cell, 5, row)) : QString(8, QLatin1Char(' '));
    const QString timeSpan =
        record.timeAnswered ? TimeSpanField(input.cell, row, input.dayMode) : QString(15, QLatin1Char(' '));
    return RecordRowLine(input.cell(0, row), accumulated, period, time, timeSpan);
}

QList<ReportPage> ComposeReport(ReportInput& input)
{
    if (input.dayMode)
        return {DayTablePage(input)};
    const ReportPage title = MonthTitlePage(input);
    return {title, MonthTablePage(input)};
}
