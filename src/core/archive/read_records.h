#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// How a record's figure stands to the base of its half (volume or operating
// time): the record of the read it is measured from.
enum class FigureKind {
    // The read's first answer: its own value (whatever it is), change 0,
    // span 0; later records are measured from it.
    Base,
    // A value (a volume above 0, a time of 1 minute or more): its change
    // since the base before it, which it becomes.
    Measured,
    // An answer without a value: the base's value again, change 0, span 0;
    // the base stays where it is.
    NoValue,
};

// A record's volume as the statistics table's row shows it, in m3.
struct VolumeFigures {
    FigureKind kind = FigureKind::Base;
    double shown = 0;  // the "V м3" column: the meter's volume, or the base's without a value
    double base = 0;   // the base before this record (0 before the read's first)
    double change = 0; // the period column: shown - base when measured, else 0
    // The records (hours of a day read, days of a month read) from the base
    // to this one: 1 from the record just before, more across records left
    // unanswered or answered without a value; 0 unless measured.
    int span = 0;
};

// A record's operating time as the row shows it, in minutes.
struct TimeFigures {
    FigureKind kind = FigureKind::Base;
    int minutes = 0; // the hours and minutes columns: the meter's, or the base's without a value
    int change = 0;  // the period column when measured, else 0
    int span = 0;    // as VolumeFigures::span
};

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
    // The 8-character fields of the volume and operating-time replies as
    // the meter sent them; empty when the request went unanswered.
    std::optional<QString> volumeField = std::nullopt;
    std::optional<QString> timeField = std::nullopt;
    // The figures the read's statistics made of those answers (the numbers
    // behind the row's cells); none for a request left unanswered, or for a
    // record past the read's last. A read rebuilt from the history carries
    // none.
    std::optional<VolumeFigures> volume = std::nullopt;
    std::optional<TimeFigures> operatingTime = std::nullopt;

    bool Answered() const { return positioned && volumeAnswered && timeAnswered; }
};

using ReadRecords = QList<ReadRecord>;

// How a read's record loop came to its end.
enum class ReadEnd {
    Whole,     // every record of the period was positioned
    AtPresent, // the period runs past the present hour and ended there
    Stopped,   // "Стоп" (or the window closing) ended it after its record
    Failed,    // an error, such as a lost line, broke it off
};

// What a read knows of itself besides its records, fixed as it runs; every
// output of the read takes its direction from here, never from the window.
struct ReadFacts {
    bool forward = true; // the flow direction the read asked for
    int planned = 0;     // records the period holds
    ReadEnd end = ReadEnd::Whole;
    // The totals of a read broken off by an error (six cells, as its
    // totals row holds them); empty otherwise.
    QStringList brokenOffTotals;
    QDateTime startedAt; // the press that started the read
    // The error that broke the read off (Failed), and whether it was the
    // line going away under it.
    QString failure;
    bool lineLost = false;
    // Records asked once more because they contradicted the record before.
    int recheckedRecords = 0;
};
