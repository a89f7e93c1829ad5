#pragma once

#include "cli/batch_summary.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// The summary of one period and direction in a batch's folder, written
// whole after every meter so an interruption never leaves half a line.
class PeriodSummary {
public:
    // `order`: the targets of the batch, in the order their lines go.
    PeriodSummary(QString path, QStringList order, SummaryPeriod period);

    // A resumed batch continues the summary there: the lines of the meters
    // it does not read again stay as they were. Raises FileError when the
    // file is there and cannot be read.
    void Load();
    // The line the summary held for a target before this run.
    const QStringList* Previous(const QString& target) const;
    void Keep(const QStringList& fields);
    void Add(const MeterOutcome& outcome);
    // From now on a meter's line goes after those written before it, in the
    // order meters end (several lines read at once), not in the batch's order.
    void OrderByEnd() { orderByEnd_ = true; }
    // The files the other meters' lines name: no meter may take one of them.
    QSet<QString> FilesOfOthers(const QString& target) const;
    // Raises FileError naming the file.
    void Write() const;
    // What every line says of the period read.
    const SummaryPeriod& Period() const { return period_; }

private:
    QString path_;
    QStringList order_;
    SummaryPeriod period_;
    QMap<QString, QStringList> previous_;
    QHash<QString, QStringList> lines_;
    bool orderByEnd_ = false;
};
