#pragma once

#include "history/hour_point.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

// A read as the history keeps it: the meter, how the read went, and every
// record with the fields as the meter answered them. Anything the meter did
// not answer is empty (std::nullopt), never 0. Whoever ends a read (the
// window, the command line) fills one and hands it to the store.

// How the line reached the meter.
enum class KeptLink {
    Direct, // RS-485 from the port
    Gprs,   // a GPRS modem on the port
    Modem,  // a GSM modem on the port, dialling `phoneNumber`
};

// The meter. The history knows a meter as a batch does: by its serial number,
// or, when it gave none, by the port and address of a direct or GPRS line, or
// by the telephone number and address behind a modem.
struct KeptMeter {
    QString serial;      // as the meter answered it, blanks trimmed; empty: none
    QString port;        // the serial line's device
    int address = 1;     // 1 to 31
    KeptLink link = KeptLink::Direct;
    QString phoneNumber; // the number dialled, for a modem link
    QString phoneNote;   // the note the number carried ("Насосная"); empty: none
    QString diameter;    // as the meter answered it; empty: none
};

// The text the history knows the meter by (see KeptMeter).
QString MeterKey(const KeptMeter& meter);

// How a read ended.
enum class ReadEnding {
    Whole,        // every record it was to read was positioned
    Stopped,      // "Стоп", Ctrl+C, or a meter given up as silent
    Failed,       // an error ended it (its text in `message`)
    LineLost,     // the line went away under it (its text in `message`)
    CutByPresent, // it reached the present hour or day before its end
};

// One record of the read: its place in the archive, which of its three
// requests (positioning, volume, operating time) the meter answered, what it
// answered, and the row the table showed for it.
struct KeptRecord {
    QDate date;
    // The read's hour counter, 0 to 24 in a day read (24: hour 0 of the next
    // day under the same archive index); the start hour in a month read.
    int hour = 0;
    int hourIndex = 0; // the archive's hour index the record was positioned at

    bool positioned = false;
    bool volumeAnswered = false;
    bool timeAnswered = false;

    // The volume reply's 8-character field, and its number when it is one.
    std::optional<QString> volumeField;
    std::optional<double> volume; // m3
    // The operating-time reply's field, its hours and minutes texts as the
    // table shows them, and the time in minutes when both are whole numbers.
    std::optional<QString> timeField;
    std::optional<QString> hoursText;
    std::optional<QString> minutesText;
    std::optional<int> operatingMinutes;

    // The texts of the record's table row (row k + 1 for record k: the
    // previous record's label, then the five values) and of its own label.
    std::array<QString, 6> cells;
    QString label;

    HourPoint Point() const { return HourPointOf(date, hour); }
};

struct KeptRead {
    std::int64_t id = 0; // given by the store; 0 before the read is kept

    KeptMeter meter;

    bool dayMode = true;   // a day from an hour, or a month from a day
    // A range of consecutive hours after its base record (dayMode is then
    // true: its records are hours, as a day read's are).
    bool range = false;
    QDate startDate;
    int startHour = 0;
    int recordsAsked = 0;  // the records the read was to read
    bool reverse = false;  // the reverse flow ("обратный")
    QDateTime readAt;      // when the read started
    ReadEnding ending = ReadEnding::Whole;
    QString message;       // the error's or the lost line's text

    // The period texts the report prints, the totals row as the table showed
    // it, and the version of the program that read it (set by the store).
    QString fromText;
    QString toText;
    std::array<QString, 6> totals;
    QString programVersion;

    bool markedWrong = false; // left out of the hours (a swapped meter, a bench test)

    QList<KeptRecord> records;
};

// The volume field as a number when it is one (blanks around it, an
// optional sign, digits with a "." and an exponent; a zero byte ends it).
std::optional<double> KeptVolumeOf(QStringView field);

// The operating-time field in minutes when its hours (before the first ":")
// and its minutes (the two characters after it) are whole numbers.
std::optional<int> KeptMinutesOf(QStringView field);
