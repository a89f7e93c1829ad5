/*
 * Composes printed reports from stored meter tables and compares them with golden pages, line by
 * line and down to the width of 101 characters. InputOf turns a scenario and its table into a
 * ReportInput, ComposeReport makes the pages from it, and TableRowLine, ReadRowLine and
 * ReportTitle are also checked by themselves. ComposeReport may write to its input, so the tests
 * build a new input for each report whose result could depend on that. The CutMonthRead tests add
 * the list of records asked for, which lets a report tell a missing answer from a zero.
 */
#include "archive/read_table.h"
#include "qlm_error.h"
#include "report/compose_report.h"
#include "report/report_text.h"
#include "report_fixture.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

namespace {

// Drops the y positions, so that a page can be compared with a golden page, which is text only.
QStringList Texts(const ReportPage& page)
{
    QStringList texts;
    for (const ReportLine& line : page.lines)
        texts.append(line.text);
    return texts;
}

// The message of the conversion error ComposeReport raised, or "" if none.
QString ConversionMessage(ReportInput input)
{
    // The input is taken by value, because ComposeReport needs one it can change and the caller's
    // stays as it was. Other exceptions are not caught and fail the test.
    try {
        ComposeReport(input);
    } catch (const ConversionError& error) {
        return error.message();
    }
    return {};
}

// Holds no state: it only gives each scenario a test of its own.
class GoldenReport : public testing::TestWithParam<ReportScenario> {};

TEST_P(GoldenReport, PagesMatchLineByLine)
{
    const ReportScenario& scenario = GetParam();
    ReportInput input = InputOf(scenario);
    const QList<ReportPage> pages = ComposeReport(input);
    // Stops here on a wrong page count, before golden pages are read for pages that do not match.
    ASSERT_EQ(pages.size(), scenario.pages);
    for (int p = 0; p < pages.size(); ++p) {
        // Golden pages are numbered from 1, the list from 0.
        const QStringList expected = ReadGoldenPage(scenario.name, p + 1);
        const QStringList actual = Texts(pages[p]);
        // Must hold before the loop, which uses the same index for both lists.
        ASSERT_EQ(actual.size(), expected.size()) << "page " << p + 1;
        for (int i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual[i], expected[i]) << "page " << p + 1 << ", line " << i;
            // Checked apart from the golden text, so a golden page of the wrong width is noticed
            // too.
            EXPECT_EQ(actual[i].size(), 101) << "page " << p + 1 << ", line " << i;
        }
    }
}

// The scenario's name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Reads, GoldenReport, testing::ValuesIn(ReportScenarios()),
                         [](const testing::TestParamInfo<ReportScenario>& info) { return std::string(info.param.name); });

TEST(ComposeReport, EveryPageHasBordersAndBodyLinesThreeMillimetresApart)
{
    for (const char* name : {"day_oct14_forward", "month_feb2015_forward"}) {
        ReportInput input = InputOf(ScenarioNamed(name));
        for (const ReportPage& page : ComposeReport(input)) {
            ASSERT_EQ(page.lines.size(), 87) << name;
            EXPECT_EQ(page.lines.front().y, 10);
            EXPECT_EQ(page.lines[1].y, 13);
            EXPECT_EQ(page.lines[85].y, 265);
            EXPECT_EQ(page.lines.back().y, 268);
            for (int i = 1; i < page.lines.size(); ++i)
                EXPECT_EQ(page.lines[i].y - page.lines[i - 1].y, 3) << name << ", line " << i;
        }
    }
}

TEST(ComposeReport, DayPageDoesNotLookAtTheRowCount)
{
    ReportScenario scenario = ScenarioNamed("day_oct14_forward");
    // Only the row count differs from the golden scenario, and the page must still match it whole.
    scenario.rowCount = 5;
    ReportInput input = InputOf(scenario);
    EXPECT_EQ(Texts(ComposeReport(input).front()), ReadGoldenPage("day_oct14_forward", 1));
}

TEST(ComposeReport, TheBareErrorWordIsPaddedAndKept)
{
    // keptFrom and keptTo are what the input holds after the report, not what is printed.
    struct Case {
        const char* from;
        const char* to;
        const char* keptFrom;
        const char* keptTo;
        const char* line;
    } const cases[] = {
        {"00:59 01-10", "ошибка", "00:59 01-10", "  ошибка   ",
         "|                              за период с 00:59 01-10 по    ошибка     2014 года                   |"},
        {"ошибка", "ошибка", "  ошибка   ", "  ошибка   ",
         "|                              за период с   ошибка    по    ошибка     2014 года                   |"},
        // Only the bare word: a padded one stays as it is, so a second report
        // prints the same line.
        {"  ошибка   ", "ошибка ", "  ошибка   ", "ошибка ",
         "|                              за период с   ошибка    по  ошибка   2014 года                   |"},
    };
    for (const Case& c : cases) {
        // The same line is expected from a day report and from a month report.
        for (const char* name : {"day_oct14_forward", "month_oct2014_stopped_reverse"}) {
            ReportInput input = InputOf(ScenarioNamed(name));
            input.periodFromText = QString::fromUtf8(c.from);
            input.periodToText = QString::fromUtf8(c.to);
            const QList<ReportPage> pages = ComposeReport(input);
            // The last page is taken because a month report has its title page first; the period
            // line stands at index 3 of the table page.
            EXPECT_EQ(pages.back().lines[3].text, QString::fromUtf8(c.line)) << name << " " << c.to;
            // ComposeReport writes the padded word back into its input. Padded, it is 2 + 6 + 3 =
            // 11 characters, as wide as "00:59 01-10".
            EXPECT_EQ(input.periodFromText, QString::fromUtf8(c.keptFrom));
            EXPECT_EQ(input.periodToText, QString::fromUtf8(c.keptTo));
        }
    }
}

TEST(ComposeReport, EndVolumeBelowTheStartGivesANegativeTotal)
{
    const ReportScenario& scenario = ScenarioNamed("month_feb2015_forward");
    QList<QStringList> table = ReadTable(scenario.table);
    // Tables are indexed by row, then column. Row 29 holds the reading that closes February and
    // column 1 the volume.
    table[29][1] = QStringLiteral("900.2500");
    ReportInput input = InputOf(scenario, table);
    const QList<ReportPage> pages = ComposeReport(input);
    // The start volume is 1000.500, so the total is 900.250 - 1000.500 = -100.250. The time column
    // was not touched and keeps its total.
    EXPECT_EQ(pages[0].lines[44].text,
              QStringLiteral("|                  И Т О Г О за период:  V м3.=     -100.250,    Tнар.чч.мин =  667.20              |"));
}

TEST(ComposeReport, ACellThatIsNoNumberStopsTheReport)
{
    // Column and row are given in the order of a cell function, the reverse of the table's own
    // indexing below.
    struct Case {
        const char* scenario;
        int column;
        int row;
        const char* text;
    } const cases[] = {
        {"day_oct14_forward", 2, 10, "1,5"},
        {"day_oct14_forward", 5, 26, ""},
        {"day_oct14_forward", 1, 1, "abc"},         // the base row: a day page does not print it
        {"month_feb2015_forward", 3, 1, "12:30"},   // start hours of the title page
        {"month_feb2015_forward", 4, 29, "xx"},     // end minutes of the title page
        {"month_oct2014_stopped_reverse", 2, 20, "-"}, // an empty-label row is still converted
    };
    // Each case spoils one cell of a fresh table, so the message can only come from that cell.
    for (const Case& c : cases) {
        const ReportScenario& scenario = ScenarioNamed(c.scenario);
        QList<QStringList> table = ReadTable(scenario.table);
        table[c.row][c.column] = QString::fromUtf8(c.text);
        const QString message = ConversionMessage(InputOf(scenario, table));
        // The exception among the cases: a day page does not convert its base row, so even "abc"
        // there raises nothing.
        if (c.row == 1 && scenario.dayMode)
            EXPECT_EQ(message, QString()) << c.scenario << " " << c.text;
        else
            EXPECT_EQ(message, QStringLiteral("\"%1\" не является числом").arg(QString::fromUtf8(c.text)))
                << c.scenario << " " << c.column << "," << c.row;
    }
}

TEST(ComposeReport, ASerialNumberThatIsNoIntegerStopsTheReport)
{
    for (const char* name : {"day_oct14_forward", "month_feb2015_forward"}) {
        ReportInput input = InputOf(ScenarioNamed(name));
        // The blank in the middle makes it no integer. The message differs from that of a table
        // cell: it asks for a whole number.
        input.serialBoxText = QStringLiteral("12 34");
        EXPECT_EQ(ConversionMessage(input), QStringLiteral("\"12 34\" не является целым числом")) << name;
    }
}

TEST(TableRowLine, WideVolumesMakeTheLineLonger)
{
    // The six cells of a row are the label, the volume, its change, hours, minutes and the time
    // worked. Hours and minutes are left empty because this line does not print them.
    const QStringList row = {QStringLiteral("   05-03"), QString(), QStringLiteral("  1.5"), QString(), QString(),
                             QStringLiteral("24.00")};
    struct Case {
        const char* volume;
        const char* line;
    } const cases[] = {
        {"999999999.999",
         "|                          |    05-03  | 999999999.999  |         1.500  |    24.00 |               |"},
        {"1000000000",
         "|                          |    05-03  | 1000000000.000  |         1.500  |    24.00 |               |"},
        {"-12.3456",
         "|                          |    05-03  |       -12.346  |         1.500  |    24.00 |               |"},
    };
    for (const Case& c : cases) {
        QStringList cells = row;
        cells[1] = QString::fromUtf8(c.volume);
        // The row argument is ignored, so any row asked for holds these cells.
        const ReportCells cell = [cells](int column, int) { return cells[column]; };
        // 999999999.999 just fits. One digit more pushes the edges behind it one place to the
        // right, and no digit is cut off. -12.3456 is rounded to -12.346.
        EXPECT_EQ(TableRowLine(cell, 7, false), QString::fromUtf8(c.line));
    }
}

TEST(TableRowLine, AChangeOverSeveralRecordsSaysItsSpan)
{
    // The volume's change keeps its span next to the number, while the span of the time moves to
    // the last column.
    struct Case {
        bool dayMode;
        const char* period;
        const char* time;
        const char* line;
    } const cases[] = {
        {true, " 2.79980 за 2 ч", "2.00 за 2 ч",
         "|                          |    05-03  |     12345.679  |  2.800 за 2 ч  |     2.00 |  за 2 ч       |"},
        {true, "12.3 за 24 ч", "24.00 за 24 ч",
         "|                          |    05-03  |     12345.679  | 12.300 за 24 ч |    24.00 |  за 24 ч      |"},
        // Only the volume's change spans: the time was answered in the hour before.
        {true, "   3.000 за 3 ч", "1.00",
         "|                          |    05-03  |     12345.679  |  3.000 за 3 ч  |     1.00 |               |"},
        {false, "72.000000 за 3 дн", "72.00 за 3 дн",
         "|                          |    05-03  |     12345.679  | 72.000 за 3 дн |    72.00 |  за 3 дн      |"},
        // Too wide for its column: the line grows, a blank still before the edge.
        {false, "1234.5 за 12 дн", "288.00 за 12 дн",
         "|                          |    05-03  |     12345.679  | 1234.500 за 12 дн |   288.00 |  за 12 дн     |"},
    };
    for (const Case& c : cases) {
        const QStringList cells = {QStringLiteral("   05-03"), QStringLiteral("12345.6789"), QString::fromUtf8(c.period),
                                   QString(), QString(), QString::fromUtf8(c.time)};
        const ReportCells cell = [cells](int column, int) { return cells[column]; };
        // Only the number in front of the span is formatted anew: 2.79980 becomes 2.800 and 12.3
        // becomes 12.300, and the span follows as it was.
        EXPECT_EQ(TableRowLine(cell, 7, c.dayMode), QString::fromUtf8(c.line)) << c.period;
    }
}

TEST(TableRowLine, AnEmptyLabelPrintsTheEmptyRowButNeedsNumbersWhereThereAreTexts)
{
    QStringList cells = {QString(), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("00"),
                         QStringLiteral("0")};
    // Captures by reference, so the changes made to `cells` further down are seen by the next
    // call.
    const ReportCells cell = [&cells](int column, int) { return cells[column]; };
    EXPECT_EQ(TableRowLine(cell, 3, true),
              QStringLiteral("|                          |           |                |                |          |               |"));
    cells[5] = QStringLiteral("n/a");
    // The cells are converted even though the empty label keeps them from being printed. A text
    // that is no number therefore still stops the report.
    EXPECT_THROW(TableRowLine(cell, 3, true), ConversionError);
    // A row a read never reached holds nothing at all.
    cells = QStringList(6, QString());
    // Cells that are all empty raise nothing, unlike the "n/a" above.
    EXPECT_EQ(TableRowLine(cell, 3, true),
              QStringLiteral("|                          |           |                |                |          |               |"));
}

TEST(ReportTitle, NamesTheMeterAndThePeriod)
{
    struct Case {
        const char* scenario;
        const char* title;
    } const cases[] = {
        // After a one-day read the rows hold hours, so the period's own ends name it.
        {"day_oct14_forward", "Otchet_po_QLM_N_ 1234_c_00:59 14-10_do_00:59 15-10  2014"},
        {"month_feb2015_forward", "Otchet_po_QLM_N_12345_c_   01-02_do_   28-02  2015"},
        // A read stopped early leaves row DaysInMonth + 1 without a label.
        {"month_oct2014_stopped_reverse", "Otchet_po_QLM_N_  987_c_   01-10_do_  2014"},
    };
    // The meter number fills five places, so 987 has two blanks in front of it.
    for (const Case& c : cases)
        EXPECT_EQ(ReportTitle(InputOf(ScenarioNamed(c.scenario))), QString::fromUtf8(c.title));
}

// February 2015 read from day 1, the line lost while record 12 (13 February)
// was positioned: records 0 to 11 answered, the table keeps the cleared
// zeros from row 13 on and no totals row; the read's totals come with it.
class CutMonthRead : public testing::Test {
protected:
    // Builds the state a broken read leaves behind. Record k has its readings in table row k + 1,
    // so records 0 to 11 fill rows 1 to 12.
    void SetUp() override
    {
        const ReportScenario& scenario = ScenarioNamed("month_feb2015_forward");
        table_ = ReadTable(scenario.table);
        // Row 13 keeps record 11's label, row 14 gets record 12's.
        for (int row = 13; row < table_.size(); ++row)
            table_[row] = QStringList{row == 13 ? table_[13][0] : QString(), "0", "0", "0", "00", "0"};
        // This label belongs to the record that got no answer: the date was set before the line
        // was lost.
        table_[14][0] = QStringLiteral("   13-02");
        input_ = InputOf(scenario, table_);
        // Thirteen records were asked for. The three flags say whether the record, its volume and
        // its time were answered, and all three are false for the last one, k = 12.
        for (int k = 0; k <= 12; ++k)
            input_.records.append(ReadRecord{QDate(2015, 2, 1 + k), 0, k < 12, k < 12, k < 12});
        input_.facts.end = ReadEnd::Failed;
        // A full February needs 29 records: one at the start of each of the 28 days and one that
        // closes the last day.
        input_.facts.planned = 29;
        // Laid out like a table row: label, volume, change, hours, minutes, time. The table itself
        // has no totals row after a broken read.
        input_.facts.brokenOffTotals = QStringList{"За 12 дн", "0", "  291.000", " ", " ", "286.00"};
        // The inner function looks into table_ when it is called, and value() gives an empty
        // string outside the table. The records and facts are passed along, so they must be filled
        // before this.
        input_.cell = ReadTableCells([this](int column, int row) { return table_.value(row).value(column); },
                                     input_.records, input_.facts);
    }

    // Read through `this` by input_.cell, so it has to live as long as input_.
    QList<QStringList> table_;
    ReportInput input_;
};

TEST_F(CutMonthRead, TheReportEndsAtTheLastAnsweredRecordAndSaysWhatIsMissing)
{
    const QList<ReportPage> pages = ComposeReport(input_);
    ASSERT_EQ(pages.size(), 2);
    const QStringList title = Texts(pages[0]);
    // Record 11 was read at 00:59 on 12 February and closes 11 February. The title page therefore
    // names the 11th, while the table page gives the moment of the reading, 00:59 12-02.
    EXPECT_EQ(title[25],
              "|                                    за период с    01-02 по     11-02  2015 года                   |");
    EXPECT_EQ(title[42],
              "|          Показания на конец  периода:  V м3.=     1267.250,    Tнар.чч.мин =  763.00              |");
    // The total runs to the last answered record, 1267.250 - 1000.500 = 266.750, and is marked as
    // incomplete.
    EXPECT_EQ(title[44],
              "|                  И Т О Г О за период:  V м3.=      266.750,    Tнар.чч.мин =  262.10  (неполные)  |");
    const QStringList table = Texts(pages[1]);
    EXPECT_EQ(table[3],
              "|                              за период с 00:59 01-02 по  00:59 12-02  2015 года                   |");
    EXPECT_EQ(table[30],
              "|                          |    11-02  |      1267.250  |        24.250  |    23.50 |               |");
    // The record that was asked for without success keeps its date and says so, where the table
    // holds only zeros.
    EXPECT_EQ(table[32],
              "|                          |    12-02  |    нет ответа  |                |          |               |");
    // This row comes from brokenOffTotals: the change 291.000 and the time 286.00 are taken from
    // there, not added up from the rows.
    EXPECT_EQ(table[34],
              "|                          | За 12 дн  |         0.000  |       291.000  |   286.00 |  (неполные)   |");
    // Behind the totals the cleared zeros of the table are not printed; the row is empty.
    EXPECT_EQ(table[36], ReportText::EmptyRowLine.toString());
    for (const ReportPage& page : pages)
        for (const ReportLine& line : page.lines)
            EXPECT_EQ(line.text.size(), 101) << line.text.toStdString();
    EXPECT_EQ(ReportTitle(input_), QStringLiteral("Otchet_po_QLM_N_12345_c_   01-02_do_   11-02  2015"));
}

TEST_F(CutMonthRead, AReadWithoutItsFirstRecordStartsAtTheFirstAnswered)
{
    // The meter missed record 0: the start readings are record 1's, not zeros.
    input_.records[0] = ReadRecord{QDate(2015, 2, 1), 0};
    // The row is cleared as well, label included, as it is for a record that was not answered.
    table_[1] = QStringList{QString(), "0", "0", "0", "00", "0"};
    const QList<ReportPage> pages = ComposeReport(input_);
    const QStringList title = Texts(pages[0]);
    EXPECT_EQ(title[25],
              "|                                    за период с    02-02 по     11-02  2015 года                   |");
    // The start readings are those of record 1. Taken from the cleared row 1 they would be zeros,
    // and the total would be the meter's whole count.
    EXPECT_EQ(title[40],
              "|          Показания на начало периода:  V м3.=     1024.750,    Tнар.чч.мин =  524.40              |");
    // 1267.250 - 1024.750 = 242.500. Times are hours and minutes, not decimals: 763.00 - 524.40 is
    // 238 hours 20 minutes.
    EXPECT_EQ(title[44],
              "|                  И Т О Г О за период:  V м3.=      242.500,    Tнар.чч.мин =  238.20  (неполные)  |");
    EXPECT_EQ(Texts(pages[1])[3],
              "|                              за период с 00:59 02-02 по  00:59 12-02  2015 года                   |");
}

TEST_F(CutMonthRead, AWholeReadWithKnownRecordsPrintsAsWithout)
{
    // The whole of February: 29 records, all answered.
    const ReportScenario& scenario = ScenarioNamed("month_feb2015_forward");
    // The facts stay as InputOf sets them; only the records are added.
    ReportInput input = InputOf(scenario);
    // addDays carries k = 28 over into 1 March, where a day number of 29 would give an invalid
    // date in February 2015.
    for (int k = 0; k <= 28; ++k)
        input.records.append(ReadRecord{QDate(2015, 2, 1).addDays(k), 0, true, true, true});
    const QList<ReportPage> pages = ComposeReport(input);
    ASSERT_EQ(pages.size(), 2);
    for (int p = 0; p < 2; ++p)
        EXPECT_EQ(Texts(pages[p]), ReadGoldenPage(scenario.name, p + 1)) << "page " << p + 1;
    // The title is compared with that of the same scenario without records, so knowing the records
    // must not change it.
    EXPECT_EQ(ReportTitle(input), ReportTitle(InputOf(scenario)));
}

TEST(ReadRowLine, ValuesTheMeterDidNotGiveAreSaidSo)
{
    // The cells hold zeros in each case, so what is left blank or printed as "нет ответа" comes
    // from the record's flags alone.
    const QStringList cells = {QStringLiteral("       5"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                               QStringLiteral("00"), QStringLiteral("0")};
    ReportInput input;
    input.cell = [cells](int column, int) { return cells[column]; };
    struct Case {
        bool volume;
        bool time;
        // A missing volume takes its change with it, since there is nothing to subtract from. A
        // missing time blanks only the time column.
        const char* line;
    } const cases[] = {
        {false, false, "|                          |        5  |    нет ответа  |                |          |               |"},
        {false, true, "|                          |        5  |    нет ответа  |                |     0.00 |               |"},
        {true, false, "|                          |        5  |         0.000  |         0.000  |          |               |"},
        {true, true, "|                          |        5  |         0.000  |         0.000  |     0.00 |               |"},
    };
    for (const Case& c : cases) {
        input.records = ReadRecords(8, ReadRecord{QDate(2014, 10, 14), 0, true, true, true});
        // Row 5 belongs to record 4. The other seven are fully answered, so a look at the wrong
        // record would print numbers.
        input.records[4] = ReadRecord{QDate(2014, 10, 14), 4, true, c.volume, c.time};
        EXPECT_EQ(ReadRowLine(input, 5), QString::fromUtf8(c.line)) << c.volume << c.time;
    }
}

TEST(ReportText, FixedLinesUseTheRightAlphabet)
{
    // Latin V in the volume headings, Cyrillic Т in the time heading.
    EXPECT_TRUE(ReportText::DayHeaderLine.contains(u"|  V \u043d\u0430\u043a\u043e\u043f\u043b,\u043c3   |"));
    EXPECT_TRUE(ReportText::MonthHeaderLine.contains(u"|  \u0422 \u043d,\u0447.\u043c |"));
    // No Latin T may stand anywhere in this line, not only in the time heading.
    EXPECT_FALSE(ReportText::MonthHeaderLine.contains(u'T'));
    EXPECT_TRUE(ReportText::TitleLine.contains(u"\u041e \u0422 \u0427 \u0415 \u0422"));
    ReportInput input = InputOf(ScenarioNamed("month_feb2015_forward"));
    const QList<ReportPage> pages = ComposeReport(input);
    // The reading lines of the title page differ from the table heading: here a Latin T stands in
    // front of Cyrillic letters.
    EXPECT_TRUE(pages[0].lines[40].text.contains(u",    T\u043d\u0430\u0440.\u0447\u0447.\u043c\u0438\u043d ="));
    EXPECT_TRUE(pages[0].lines[44].text.contains(u"\u0418 \u0422 \u041e \u0413 \u041e"));
}

} // namespace
