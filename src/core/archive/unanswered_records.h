#pragma once

#include "archive/read_records.h"

#include <QList>
#include <QString>

#include <optional>

// Records of a read that the meter did not fully answer: their table rows
// show nothing for the requests that went unanswered, and are shaded.
struct UnansweredCount {
    int unanswered = 0;
    int records = 0;
};

UnansweredCount CountUnanswered(const ReadRecords& records);

// The table rows holding the values of unanswered records (record k's are
// in row k + 1).
QList<int> UnansweredRows(const ReadRecords& records);

// The first and the last record, by number, whose three requests the meter
// answered: the ends of what a read really measured.
struct AnsweredSpan {
    int first = 0;
    int last = 0;
};
std::optional<AnsweredSpan> AnsweredSpanOf(const ReadRecords& records);

// Whether a read's totals miss part of its period: a record went unanswered,
// or an error broke the read off.
bool ReadIncomplete(const ReadRecords& records, const ReadFacts& facts);

// What a report of the read in the table may do.
enum class ReportOfRead {
    Print,          // every record answered, or no read's records are known
    Ask,            // the read is incomplete: the user decides
    NothingToPrint, // no record answered: there is nothing measured to report
};

ReportOfRead ReportOfReadFor(UnansweredCount count, const ReadFacts& facts);

// How a read of `positioned` records ended, counting records from 0 as the
// totals row does: "чтение прервано на записи 12 из 32".
QString ReadEndText(const ReadFacts& facts, int positioned);

// The question before the report of an incomplete read is printed or saved,
// and the message when no record answered.
QString UnansweredQuestion(UnansweredCount count, const ReadFacts& facts);
QString NothingAnsweredMessage();
// The message when the table holds no read to report: no meter identified,
// or a read that got no record.
QString NoRecordsToReportMessage();
