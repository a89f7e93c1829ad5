#pragma once

#include "archive/read_records.h"
#include "history/kept_read.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// A kept read as the window's statistics table and the read's outputs take
// it: the rows the table showed when the read ended, and what the report,
// the files and the chart learn of a read (its records, direction, end,
// period texts, year and serial number), all from the read as it was kept.
struct KeptReadTable {
    bool dayMode = true;
    QDate startDate;
    int startHour = 0;
    QString volumeHeading;             // column 2's heading: "Vчас.м3" or "Vсут.м3"
    QList<std::array<QString, 6>> rows; // table rows 1 to 34
    ReadRecords records;
    ReadFacts facts;
    QString periodFromText;
    QString periodToText;
    int lastRecordNo = 0;       // the number of the read's last record
    std::uint16_t recordYear = 0; // the year of its last record
    QString serialBoxText;      // as the serial number box showed the meter's
};

// Row k + 1 holds record k's cells, empty for a request the meter did not
// answer; the row after the last record the totals as kept (a read an error
// broke off also gives them to its outputs); the rows after it are empty.
KeptReadTable KeptReadTableOf(const KeptRead& read);

// The serial number box's text for a kept serial number: the number rounded
// to a whole, right-aligned in 5; "0000" (no meter identified) when the
// meter gave none or no number.
QString SerialBoxTextOf(const QString& keptSerial);
