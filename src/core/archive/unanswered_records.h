#pragma once

#include "archive/read_records.h"

#include <QList>
#include <QString>

// Records of a read that the meter did not fully answer: their table rows
// keep the cleared zeros, which look like a real zero consumption.
struct UnansweredCount {
    int unanswered = 0;
    int records = 0;
};

UnansweredCount CountUnanswered(const ReadRecords& records);

// The table rows holding the values of unanswered records (record k's are
// in row k + 1).
QList<int> UnansweredRows(const ReadRecords& records);

// What a report of the read in the table may do.
enum class ReportOfRead {
    Print,          // every record answered, or no read's records are known
    Ask,            // some records went unanswered: the user decides
    NothingToPrint, // no record answered: there is nothing measured to report
};

ReportOfRead ReportOfReadFor(UnansweredCount count);

// The question before such a report is printed, and the message when no
// record answered.
QString UnansweredQuestion(UnansweredCount count);
QString NothingAnsweredMessage();
