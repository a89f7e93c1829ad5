#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// How a CSV file is written for whoever opens it.
//
// Rfc4180 is the file for programs: "," between fields, "." in numbers,
// ISO 8601 date-times. Russian is the file a spreadsheet in a Russian locale
// opens with its numbers and dates as numbers and dates: ";" between
// fields, "," in numbers, date-times as "dd.MM.yyyy HH:mm". Both are UTF-8
// with a byte-order mark and CR LF after every line.
enum class CsvDialect { Rfc4180, Russian };

// What a column holds, as the rows' builder knows it: only numbers and
// date-times change with the dialect.
enum class CsvKind { Text, Number, DateTime };

// The names --csv-dialect takes: "rfc4180" and "ru"; nothing for any other.
std::optional<CsvDialect> CsvDialectNamed(const QString& name);

// One cell as the dialect writes it, before quoting. In the Russian dialect
// a Number cell that is a plain decimal ("-12.5") gets "," ("-12,5") and a
// DateTime cell written YYYY-MM-DDTHH:MM[:SS[.zzz]] becomes "dd.MM.yyyy HH:mm";
// any other text ("итого", "2.7998 за 2 ч", an empty cell) stays as it is.
QString DialectCellText(const QString& text, CsvKind kind, CsvDialect dialect);

// The file of `rows` in `dialect`; `kinds[i]` is what column i holds (Text
// past its end). The Rfc4180 dialect gives CsvDocument(rows) byte for byte.
QByteArray CsvDocument(const QList<QStringList>& rows, CsvDialect dialect, const QList<CsvKind>& kinds);
