#pragma once

#include "archive_read.h"

#include <QString>

#include <cstdint>
#include <optional>

// A read the table shows that was opened from the history, not read since
// start-up: the meter the history keeps it under, and the meter's serial
// number as the serial number box showed it.
struct HistoryReadInTable {
    std::int64_t meterId = 0;
    std::int64_t readId = 0;
    QString serialBoxText;
    QString caption; // how the window's title names the read
};

// The read the statistics table shows, as one value: the engine's read as
// far as it went (or the read as the history kept it) with the table's
// texts as the grid shows them, and where it came from. Every output of the
// window (the report, the files, the chart, the kept read) is made from it.
struct ShownRead {
    // Before any read the window knows no day read: a report of the
    // cleared table is a month's.
    ShownRead() { read.dayMode = false; }

    ArchiveRead read;
    // Set while the table shows a read opened from the history; emptied
    // with the table.
    std::optional<HistoryReadInTable> fromHistory;
};
