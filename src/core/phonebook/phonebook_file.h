#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The modem phone book file: one entry per line, each taken whole (no
// trimming, no comments); an empty line is an empty entry.
QString PhoneBookFileName();

// The file has always held at least this many lines; shorter books are
// padded with empty lines when written.
inline constexpr int PhoneBookMinLines = 21;

// The entries in a file's bytes. A line ends at LF, with or without a CR
// before it; the end of the file ends the last line, and a 0x1A byte (the
// old DOS end-of-file mark) ends the file. A CR inside a line (and any other
// character the editor would break a line at) becomes a blank: an entry is
// one line everywhere. Text that is not valid UTF-8 comes from a Windows PC
// and is read as Windows-1251.
QStringList DecodePhoneBook(QByteArrayView bytes);

// The numbers the link box offers: the entries without the blank ones (the
// file's padding among them), which would dial no number.
QStringList PhoneBookListEntries(const QStringList& entries);

// The editor's lines: the entries without the blank lines that end the
// file, so a number typed at the end follows the others.
QStringList PhoneBookEditorLines(const QStringList& entries);

// The bytes to write for the editor's lines: every line in UTF-8 followed by
// CR LF, then empty lines up to PhoneBookMinLines.
QByteArray EncodePhoneBook(const QStringList& lines);
