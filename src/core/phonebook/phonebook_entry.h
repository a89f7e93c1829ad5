#pragma once

#include <QString>

// One entry of the phone book as the editor shows it: the number, and the
// note after it (the site's name), in columns of their own. Both come from
// the dial text's own rule (protocol/dial_text.h), so what the editor shows
// as the number is what is dialled.
struct PhoneBookEntryParts {
    QString number;    // the entry's text before its note, trimmed
    QString note;      // as the dial text's note: without a leading ";", trimmed
    QString separator; // what stands between them in the entry
};

// A blank entry, and one that names a link mode ("нет модема", "модем
// GPRS(TCP/IP)", "модем GPRS"), are all number: they have no note.
PhoneBookEntryParts SplitPhoneBookEntry(const QString& entry);

// The entry of a number and a note: with the separator the entry had when it
// still parts the two the same way, else two blanks (a note may start with
// a digit). Without a note, the number alone; without a number, ";" and
// the note.
QString JoinPhoneBookEntry(const QString& number, const QString& note, const QString& separator = {});

// Why the entry cannot be dialled, as a connect would refuse it; empty for
// one that can, for a link mode and for a blank entry (which the link box
// leaves out).
QString PhoneBookEntryRefusal(const QString& entry);

// An entry as read from the file: a CR, and the paragraph and frame marks
// an editor breaks lines at, become blanks, so an entry is one line
// everywhere.
QString PhoneBookEntryText(QString entry);

// An entry as typed or pasted: any control character but the tab (which
// starts a note) becomes a blank too; a line feed would split the entry in
// the file, and the end-of-file mark would end the book there.
QString TypedPhoneBookEntry(QString entry);
