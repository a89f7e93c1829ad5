#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Rows of cells as text for other programs.

// Tab-separated text as spreadsheets paste it: cells joined by tabs, every
// line ended by "\n". A cell holding a tab, a line break or a quote is put in
// quotes with its quotes doubled, so a paste still gives one cell per cell.
QString TabSeparatedText(const QList<QStringList>& rows);

// One field of a CSV file: quoted, its quotes doubled, when it holds a comma,
// a quote or a line break; otherwise as it is.
QString CsvField(const QString& text);
// The same for a file whose fields are parted by `separator`: quoted when it
// holds the separator, a quote or a line break.
QString DelimitedField(const QString& text, QChar separator);

// A CSV file: comma separator, fields quoted where needed, CRLF after every
// line, UTF-8 with a byte-order mark so spreadsheets read Cyrillic right.
QByteArray CsvDocument(const QList<QStringList>& rows);
