#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

// A phone book as its file holds it, line by line with each line's own
// bytes, so that a save writes back unchanged every line the user did not
// change: other programs read this file, some of them in the Windows code
// page and with their own line ends.
struct PhoneBookLines {
    enum class Encoding { Utf8, Windows1251 };
    struct Line {
        QString text;     // the entry, as DecodePhoneBook reads it
        QByteArray bytes; // the line's bytes without its end
        QByteArray end;   // "\r\n", "\n", a lone "\r" or nothing (the file's last line)
    };

    Encoding encoding = Encoding::Utf8;
    QByteArray bom;        // a UTF-8 byte order mark the file starts with
    QList<Line> lines;     // every line, the blank ones at the end included
    QByteArray tail;       // from the 0x1A end-of-file mark on, kept as it was
    QByteArray newline = "\r\n"; // what the file's lines end with; CR LF for a new file

    QStringList Entries() const;
    // How many lines the editor shows: the lines up to the last one that is
    // not blank.
    qsizetype EditorCount() const;
};

PhoneBookLines ReadPhoneBookLines(QByteArrayView bytes);

// An entry of the editor: its text and the line of the file it came from
// (-1 for one added in the editor).
struct PhoneBookRow {
    QString text;
    qsizetype line = -1;
};

// The rows as the book read from the file gave them.
QList<PhoneBookRow> PhoneBookRows(const PhoneBookLines& book);

// Whether `rows` say anything else than the book they came from.
bool PhoneBookRowsChanged(const PhoneBookLines& book, const QList<PhoneBookRow>& rows);

// The file's bytes for the editor's rows. A row whose text is its line's
// keeps that line's bytes and end; another is written in the file's own
// encoding, ending as the file's lines end. The blank lines that end the
// book take up rows added and give room to rows removed, and the file keeps
// at least PhoneBookMinLines lines, as it always has. A book in the Windows
// code page that cannot hold a character typed (or would then read as
// UTF-8) is written whole in UTF-8, so nothing typed is lost. Rows that say
// what the book says give its bytes back unchanged.
QByteArray WritePhoneBookLines(const PhoneBookLines& book, const QList<PhoneBookRow>& rows);
