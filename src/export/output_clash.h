#pragma once

#include <QList>
#include <QString>

// A file a run writes or must leave alone, with what names it in messages:
// the option that gave it ("--csv") or what it is ("the history in use").
struct NamedFile {
    QString name;
    QString path;
};

// The files of an SQLite history that no output may replace: the file and
// its write-ahead log, shared memory and rollback journal.
QList<NamedFile> HistoryFilesOf(const QString& historyFile);

// The first output that would be written over another output of the same
// run or over a guarded file, as a message naming both; empty when there is
// none. Files are compared by device and inode where they exist, by their
// canonical path where they do not yet; streams (a device, a FIFO) are
// written into, never replaced, and clash with nothing.
QString OutputClash(const QList<NamedFile>& outputs, const QList<NamedFile>& guarded);
