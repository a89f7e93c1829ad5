#pragma once

#include "archive/read_records.h"
#include "archive/read_table.h"
#include "history/kept_read.h"
#include "link/link_choice.h"

#include <QString>

#include <optional>

// Everything a read knows of itself when it ends, as the window leaves it:
// its records and facts, the table it filled, its period texts, and the
// meter as the read's own connection found it.
struct EndedRead {
    ReadRecords records;
    ReadFacts facts;
    bool dayMode = true;
    int rangeHours = 0; // a range read's hours after its base; 0 for a day or a month read
    TableCells table;   // the statistics table's cells as the read left them
    QString fromText;   // the period texts the report prints
    QString toText;

    QString serialAnswer; // the serial number's field; empty when the meter gave none
    QString port;
    int address = 1;
    LinkChoice link;      // a link mode or the number dialled, with its note
    QString diameterText; // the diameter box, blanks and all
};

// The link as the history keeps it, and the number it dials (without its
// note) for a modem; an empty number otherwise.
KeptLink KeptLinkOf(const LinkChoice& link, QString* dialledNumber = nullptr);

// The read as the history keeps it: every record with the fields as the
// meter sent them (cut at a zero byte, which ends a field's text) and their
// numbers where they are numbers, the row texts and totals the table
// showed, how the read ended. Nothing to keep (std::nullopt) for a read
// that reached no record, or in which the meter answered nothing at all,
// neither its serial number nor a single record: there was no meter.
std::optional<KeptRead> KeptReadOf(const EndedRead& read);
