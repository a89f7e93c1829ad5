#pragma once

#include "archive/read_records.h"

#include <QList>
#include <QString>

#include <optional>

// A garbled digit the line cannot see still shows when two records of one
// read cannot both be right: the later record's volume counter below the
// earlier's, or its operating time gone back or grown by more than the
// hours between the two. Both records are then asked once more (the digit
// may be in either).

// The hours from one record to a later one: hour 24 of a day and hour 0 of
// the next are the same hour.
int HoursBetween(const ReadRecord& earlier, const ReadRecord& later);

// Whether two answered records of a read contradict each other as above.
bool RecordsContradict(const ReadRecord& earlier, const ReadRecord& later);

// The answer that stands among a record's answers to one request, in the
// order they were given (nothing for a request that went unanswered): the
// first answer again gives it; two that differ call for a third, and the
// answer given twice stands; three different answers leave none.
struct StandingAnswer {
    bool askAgain = false;
    std::optional<QString> field; // the standing answer; nothing when none stands
};
StandingAnswer StandingAnswerOf(const QList<std::optional<QString>>& answers);
