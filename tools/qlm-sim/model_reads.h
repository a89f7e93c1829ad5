#pragma once

#include "archive_model.h"
#include "history/kept_read.h"

#include <QDateTime>
#include <QList>
#include <QString>

// Reads of the simulated meter's archive as the history gets them: the
// fields are the ones the meter sends, so what the history keeps can be
// checked against the model itself.
struct ModelReadPlan {
    QString serial = QStringLiteral("20017");
    bool dayMode = true;
    QDate start;
    int startHour = 0;
    bool reverse = false;
    QDateTime readAt;
    int records = -1;          // how many were read; -1: all of the period
    QList<int> unanswered;     // records the meter did not answer at all
    QList<int> volumeOnly;     // records whose operating time went unanswered
};

// The records of a day read from an hour (25: the hours up to 24 of the
// start day, then the next day's) or of a month read from a day (a record a
// day at the start hour, the month's days plus one).
KeptRead ModelRead(const ArchiveModel& model, const ModelReadPlan& plan);

// The archive's hour index of a record's date and hour counter (month, day
// and hour, no year; hour 24 is the next day's hour 0).
int ModelIndexOf(QDate date, int hour);
