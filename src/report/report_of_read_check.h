#pragma once

#include "archive/read_records.h"

class QWidget;

// Before a report of the read in the table is printed or saved: an
// incomplete read (unanswered records, broken off by an error) is printed
// only when the user says so, one in which no record answered not at all,
// with a message saying why. True: go on.
bool ReportOfReadConfirmed(QWidget* parent, const ReadRecords& records, const ReadFacts& facts);
