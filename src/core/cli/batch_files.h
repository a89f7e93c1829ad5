#pragma once

#include "cli/read_command.h"

#include <QSet>
#include <QString>

// The names of a batch's files. Every name carries the period's start
// (YYYY-MM-DD, with Thh for a day read) and "_reverse" for the reverse
// flow, so reads of other periods or of the other direction into the same
// folder never meet.

// "2014-10-14T05", "2014-10-01_reverse".
QString PeriodTag(const ReadPeriod& period, bool reverse);

// summary_<period>.csv: the summary of one period and direction.
QString SummaryFileName(const ReadPeriod& period, bool reverse);

// The serial number as the summary shows it, from the meter's answer (its
// 8 characters up to a zero byte): a whole number of at most 8 digits is
// written without decimals ("20001.0" gives "20001"); any other answer is
// shown as it came, blanks around it dropped ("9e307").
QString SerialShown(const QString& answer);

// The serial number a file may be named by: a shown serial of 1 to 8
// digits; empty for anything else.
QString SerialForName(const QString& shownSerial);

// What names a meter by its place when its serial number cannot:
// "addr07" for an address on a bus, "tel_<number>" for a dialled number
// (any character outside letters, digits and + * # , percent-encoded, so
// no number reaches outside the folder and two numbers never meet).
QString AddressTag(int address);
QString NumberTag(const QString& number);

// The file of a meter's table in the batch's format: <serial>_<period>.csv
// (or .xlsx) for a usable serial number; <serial>_<place>_<period>.csv when
// another meter of the batch holds that name already (`takenByOthers`, the
// names as written, in the same format); <place>_<period>.csv without a
// usable serial number.
QString MeterFileName(const QString& shownSerial, const QString& placeTag, const ReadPeriod& period, bool reverse,
                      const QSet<QString>& takenByOthers, TableFormat format = TableFormat::Csv);
