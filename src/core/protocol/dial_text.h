#pragma once

#include <QString>

// The dial command carries at most this many number characters.
inline constexpr int DialNumberLength = 12;

// A text that is dialled (typed into the link box, a phone book entry,
// `--link`): a telephone number and, after it, an optional note such as a
// site's name, which is shown but never sent to the modem.
struct DialText {
    QString number; // what is dialled: digits and + * # , W P T, 1 to 12 of them
    QString note;   // trimmed; empty when there is none
    QString error;  // why the text cannot be dialled; empty when it can
    bool Dialable() const { return error.isEmpty(); }
};

// The note starts at a tab, at ";", at two blanks in a row, or at a letter
// that follows a blank. In the number, blanks, "-", "(" and ")" are dropped:
// "8 (916) 123-45-67" dials 89161234567. Anything else that is not a
// dialling character, more than 12 characters, or no number at all, gives
// one message naming the problem. A W, P or T after a blank followed only by
// number characters ("9 W 1234567") might belong to the number as well as
// start a note, so it is refused rather than dial a shortened number.
DialText ParseDialText(const QString& text);

// Where the note of a dial text starts by the rule above: the index of its
// tab, its ";", its blank pair or its letter; the text's size when it has none.
qsizetype DialNoteStart(const QString& text);

// The number to dial for a text of the link box; raises QlmError with the
// message of ParseDialText when it cannot be dialled.
DialText CheckedDialText(const QString& text);
