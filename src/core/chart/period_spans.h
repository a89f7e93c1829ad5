#pragma once

#include "archive/read_records.h"

#include <QList>
#include <QStringList>

#include <optional>

// Which records a period cell's change was measured across. A read moves
// the base of its volume (or its operating time) only with a record that
// gave a value, so the next value's change covers every record since: the
// chart spreads such a change over those records rather than draw it as the
// one hour or day its row stands for.

struct PeriodMeasure {
    FigureKind kind = FigureKind::Base;
    // The records from the base to this one: 1 on an ordinary row, more
    // across records that went unanswered or gave no value; 0 unless measured.
    int span = 0;
};

// One item a record of `records`, from the table's rows (row k + 1 for
// record k); none for a record whose request went unanswered. The read's
// own figures say it where the record has them; a read reopened from the
// history has only its cells, and then a cell that names its span ("2.7998
// за 2 ч") is taken at its word, and a plain one is measured from the base
// the read would have kept.
QList<std::optional<PeriodMeasure>> VolumeMeasures(const ReadRecords& records, const QList<QStringList>& rows);
QList<std::optional<PeriodMeasure>> TimeMeasures(const ReadRecords& records, const QList<QStringList>& rows);

// The number of a period cell without the span it may name, trimmed.
QString PeriodNumberText(const QString& cell);

// The seconds from record `k - 1` to record `k` on the meter's clock: an
// hour in a day read (none between hour 24 and the next day's hour 0, one
// archive slot read twice), a day in a month read.
qint64 StepSeconds(const ReadRecords& records, int k);

// `change` shared out over records `last - span + 1` to `last` by the time
// each of their steps takes (evenly where the steps take none), in order.
QList<double> SpreadShares(const ReadRecords& records, int last, int span, double change);
