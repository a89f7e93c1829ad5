#pragma once

#include "history/kept_read.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>

// What the history lists: its meters, and a meter's reads.

struct HistoryMeter {
    std::int64_t id = 0;
    QString serial; // empty: the meter gave none
    QString port;
    int address = 1;
    KeptLink link = KeptLink::Direct;
    QString phoneNumber;
    QString phoneNote; // the note the number carried when it was last dialled
    QString diameter;
    QDateTime lastReadAt; // the start of its latest read
    int reads = 0;
};

struct HistoryReadSummary {
    std::int64_t id = 0;
    bool dayMode = true;
    bool range = false; // a range of hours (see KeptRead::range)
    QDate startDate;
    int startHour = 0;
    bool reverse = false;
    QDateTime readAt;
    ReadEnding ending = ReadEnding::Whole;
    QString message;
    int recordsAsked = 0;
    int records = 0;  // records positioned or tried
    int answered = 0; // records whose three requests were answered
    bool markedWrong = false;
};
