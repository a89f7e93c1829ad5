#pragma once

#include <QDate>
#include <QList>

// What a read knows of each record it positioned: where the record lies in
// the archive and which of its three requests the meter answered. Record k
// of a read is item k; its values are in table row k + 1.
struct ReadRecord {
    QDate date;
    // The read's hour counter: 0 to 24 in a one-day read, where 24 is hour 0
    // of the next day under the same index; the start hour in a month read.
    int hour = 0;
    bool positioned = false;     // the meter answered the positioning
    bool volumeAnswered = false; // ... and the volume request
    bool timeAnswered = false;   // ... and the operating-time request

    bool Answered() const { return positioned && volumeAnswered && timeAnswered; }
};

using ReadRecords = QList<ReadRecord>;
