#pragma once

#include "archive/read_records.h"

#include <QList>
#include <QString>

#include <optional>

// A garbled digit the line cannot see still shows when two records of one
// read cannot both be right: the later record's volume counter below the
// earlier's or grown by more than the pipe can carry in the hours between
// them, or its operating time gone back or grown by more than those hours.
// The records asked once more are the fewest whose removal leaves every
// other answered record in order (the digit may be in any of them, but one
// garbled high is never a reason to doubt every record after it).

// The hours from one record to a later one: hour 24 of a day and hour 0 of
// the next are the same hour.
int HoursBetween(const ReadRecord& earlier, const ReadRecord& later);

// Whether two answered records of a read contradict each other as above;
// `pipeLimitPerHour` 0 bounds no volume (PipeLimitPerHour).
bool RecordsContradict(const ReadRecord& earlier, const ReadRecord& later, double pipeLimitPerHour = 0);

// The answered records to ask again: those left out of some longest run of
// records that are all in order with each other. A record whose answers
// were confirmed (`confirmed`, by record) is never asked again, and one
// confirmed out of order with the answered record before it begins a new
// run (a counter that was reset, an archive that began its year again).
QList<int> RecordsOutOfOrder(const ReadRecords& records, const QList<bool>& confirmed, double pipeLimitPerHour);

// The answer that stands among a record's answers to one request, in the
// order they were given (nothing for a request that went unanswered): the
// first answer again gives it; two that differ call for a third, and the
// answer given twice stands; three different answers leave none.
struct StandingAnswer {
    bool askAgain = false;
    std::optional<QString> field; // the standing answer; nothing when none stands
};
StandingAnswer StandingAnswerOf(const QList<std::optional<QString>>& answers);
