#pragma once

#include "archive/read_records.h"
#include "archive/record_statistics.h"
#include "archive/table_text.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// A read the table shows that was opened from the history, not read since
// start-up: the meter the history keeps it under, and the meter's serial
// number as the serial number box showed it.
struct HistoryReadInTable {
    std::int64_t meterId = 0;
    std::int64_t readId = 0;
    QString serialBoxText;
};

// The program-wide variables. One instance lives in the window for the whole
// run; everything is zero, false or empty at start. `HourIndex` lives in the
// tag of the hidden button `Arhiv` and `RecordDate` in the hidden picker
// `DateTimePicker2`, so they are not here.
struct SharedState {
    bool Reading = false;
    bool DayMode = false;
    int RecordNo = 0;
    int LastRecordNo = 0;

    QDateTime StartDate;
    std::uint16_t StartYear = 0;
    std::uint16_t StartMonth = 0;
    std::uint16_t StartDay = 0;
    std::uint16_t DayHour = 0;
    int DaysInMonth = 0;

    std::uint16_t RecordYear = 0;
    int SavedHourIndex = 0;

    // The phone book file: read at start-up and saved back to.
    QString PhoneBookPath;

    QString PeriodFromText;
    QString PeriodToText;
    // The statistics table's texts: the grid shows them, the outputs take them.
    TableText Table;
    // The records of the read the table shows, from record 0; emptied
    // whenever the table is cleared.
    ReadRecords Records;
    // The rest of what that read knows of itself: its direction, how many
    // records its period holds and how it ended. Set as the read runs.
    ReadFacts Facts;
    // Set while the table shows a read opened from the history; emptied
    // with the table.
    std::optional<HistoryReadInTable> ReadFromHistory;

    // The read's bases and sums; every read starts them afresh.
    ReadSums Sums;

    QString NumberText;  // serial number or diameter, right-aligned in 5
    // The serial number's field as the meter at the address answered it at
    // the last identification; empty when it gave no number.
    QString SerialAnswer;

    int PrinterDpiX = 0;
    int PrinterDpiY = 0;
};
