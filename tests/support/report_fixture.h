#pragma once

#include "report/compose_report.h"

#include <QList>
#include <QStringList>

#include <ostream>

// A statistics table and the shown read as one read left them, with the
// pages the report should print from them (files in tests/data/report).
struct ReportScenario {
    const char* name;       // golden pages: <name>.page<N>.txt
    const char* table;      // the table: <table>.tsv, rows 0 to 34
    bool dayMode;
    int lastRecordNo;
    int daysInMonth;
    int rowCount;
    const char* periodFrom;
    const char* periodTo;
    int recordYear;
    const char* serialBox;
    bool forward;
    int pages;
};

// One-day and one-month reads, forward and reverse.
const QList<ReportScenario>& ReportScenarios();
const ReportScenario& ScenarioNamed(const char* name);

// The table's cells, row by row, six columns each.
QList<QStringList> ReadTable(const char* table);
// The expected text lines of one page, borders included.
QStringList ReadGoldenPage(const char* name, int page);

// A report input over a copy of the table.
ReportInput InputOf(const ReportScenario& scenario, const QList<QStringList>& table);
ReportInput InputOf(const ReportScenario& scenario);

inline void PrintTo(const ReportScenario& scenario, std::ostream* out)
{
    *out << scenario.name;
}
