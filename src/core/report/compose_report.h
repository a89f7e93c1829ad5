#pragma once

#include "archive/read_records.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

// One printed line: its top edge in millimetres from the top of the printable
// area, and its text. Every line starts 10 mm from the left.
struct ReportLine {
    int y = 0;
    QString text;

    friend bool operator==(const ReportLine&, const ReportLine&) = default;
};

struct ReportPage {
    QList<ReportLine> lines;
};

// A cell of the statistics table by column and row; rows nobody wrote are empty.
using ReportCells = std::function<QString(int column, int row)>;

// Everything a report is made of, as the last read left it.
struct ReportInput {
    ReportCells cell;
    int rowCount = 0;          // rows the table shows, heading row included
    bool dayMode = false;      // the last read covered one day
    int lastRecordNo = 0;
    int daysInMonth = 0;
    QString periodFromText;
    QString periodToText;
    std::uint16_t recordYear = 0;
    QString serialBoxText;     // the serial number box, blanks and all
    bool forward = true;       // the direction the read asked for
    // The records of the read in the table, when known: the report then
    // runs from the first to the last record the meter answered, prints
    // "нет ответа" for what it did not answer and marks incomplete totals.
    ReadRecords records;
    ReadFacts facts;
};

// The name-like title that goes on the clipboard.
QString ReportTitle(const ReportInput& input);

// The text of one table line for row `row`. Its numbers are converted before
// the label is looked at, so a row without a label still needs numbers. A
// period volume whose change spans more than one record is followed by its
// span in its column ("2.800 за 2 ч", "за 3 дн" in a month read: the line
// grows only when the two no longer fit); a period time's span follows it in
// the blank column after it.
QString TableRowLine(const ReportCells& cell, int row, bool dayMode);

// The table line of row `row` of a read whose records are known: the values
// the meter did not give read "нет ответа" (a volume) or stay blank (a
// time), and the totals row of an incomplete read says "(неполные)".
QString ReadRowLine(const ReportInput& input, int row);

// One page after a one-day read, two after a one-month read: each a border,
// 85 body lines 3 mm apart and a border. A cell or serial number that is not
// a number raises ConversionError. A period text that is the bare error word
// is padded to the width of a period label, in `input` too, so the caller can
// keep the padded text.
QList<ReportPage> ComposeReport(ReportInput& input);
