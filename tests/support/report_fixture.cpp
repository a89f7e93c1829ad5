/*
 * Holds the fixed list of report scenarios and reads the data files that go with them. A scenario
 * is found by name, its table is read from the report data folder as tab-separated cells, and both
 * are combined into a ReportInput. An unknown name or an unreadable file is recorded as a test
 * failure, and the caller still gets a usable value back.
 */
#include "report_fixture.h"
#include "test_programs.h"

#include <QFile>
#include <gtest/gtest.h>

const QList<ReportScenario>& ReportScenarios()
{
    // A day read of 14 October 2014 from hour 0; a February read; an October
    // read stopped after record 10 whose last exchange failed.
    static const QList<ReportScenario> scenarios = {
        {"day_oct14_forward", "day_oct14", true, 24, 31, 34, "00:59 14-10", "00:59 15-10", 2014, " 1234", true, 1},
        {"day_oct14_reverse", "day_oct14", true, 24, 31, 34, "00:59 14-10", "00:59 15-10", 2014, " 1234", false, 1},
        {"month_feb2015_forward", "month_feb2015", false, 28, 28, 31, "00:59 01-02", "00:59 01-03", 2015, "12345",
         true, 2},
        {"month_oct2014_stopped_reverse", "month_oct2014_stopped", false, 10, 31, 34, "00:59 01-10",
         "ошибка", 2014, "  987", false, 2},
    };
    // The list is built on the first call and lives until the program ends, so references into it
    // can be kept.
    return scenarios;
}

const ReportScenario& ScenarioNamed(const char* name)
{
    for (const ReportScenario& scenario : ReportScenarios()) {
        if (qstrcmp(scenario.name, name) == 0)
            return scenario;
    }
    ADD_FAILURE() << "no scenario " << name;
    return ReportScenarios().front();
}

static QStringList ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // A final newline leaves one extra empty string: "a\nb\n" splits into "a", "b" and "". Only
    // that one is dropped, so blank lines within a page stay.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QList<QStringList> ReadTable(const char* table)
{
    QList<QStringList> rows;
    for (const QString& line : ReadLines((ReportDataPath() + QStringLiteral("/%1.tsv")).arg(QLatin1String(table))))
        rows.append(line.split(QLatin1Char('\t')));
    return rows;
}

QStringList ReadGoldenPage(const char* name, int page)
{
    return ReadLines((ReportDataPath() + QStringLiteral("/%1.page%2.txt")).arg(QLatin1String(name)).arg(page));
}

ReportInput InputOf(const ReportScenario& scenario, const QList<QStringList>& table)
{
    ReportInput input;
    // The function holds its own copy of the table, so the input does not depend on the caller's
    // list. A negative index, or one past the last row or the end of a short row, gives an empty
    // string.
    input.cell = [table](int column, int row) {
        return row >= 0 && row < table.size() && column >= 0 && column < table[row].size() ? table[row][column]
                                                                                           : QString();
    };
    input.rowCount = scenario.rowCount;
    input.dayMode = scenario.dayMode;
    input.lastRecordNo = scenario.lastRecordNo;
    input.daysInMonth = scenario.daysInMonth;
    // The period text can be Cyrillic, as in the stopped October scenario.
    input.periodFromText = QString::fromUtf8(scenario.periodFrom);
    input.periodToText = QString::fromUtf8(scenario.periodTo);
    input.recordYear = std::uint16_t(scenario.recordYear);
    input.serialBoxText = QString::fromUtf8(scenario.serialBox);
    input.forward = scenario.forward;
    return input;
}

ReportInput InputOf(const ReportScenario& scenario)
{
    return InputOf(scenario, ReadTable(scenario.table));
}
