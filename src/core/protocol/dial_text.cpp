/*
 * Splits a typed text into the number for the modem and a note for people, or says in one message
 * why it cannot be dialled. ParseDialText first asks DialNoteStart where the note begins, then
 * filters the characters before that point and checks whether the split itself is doubtful. A
 * failure travels in the error field of an otherwise empty result, which CheckedDialText turns
 * into an exception.
 */
#include "protocol/dial_text.h"

#include "protocol/request_frames.h"
#include "qlm_error.h"

#include <algorithm>

namespace {

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\u00A0'; // a no-break space pasted with a number too
}

// Written into a number for the eye only, never dialled.
bool IsSpacing(QChar c)
{
    return IsBlank(c) || c == u'-' || c == u'(' || c == u')';
}

// Case matters, and only the digits 0 to 9 count: "9w123" is refused at the "w".
bool IsDialling(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'*' || c == u'#' || c == u',' || c == u'W' || c == u'P'
           || c == u'T';
}

bool IsWordEnd(QChar c)
{
    return IsBlank(c) || c == u'\t' || c == u';';
}

// The character at `at` as the message shows it: a control or other
// invisible character by its code.
QString Shown(const QString& text, qsizetype at)
{
    const QChar c = text.at(at);
    // A character outside the 16-bit range takes two code units; both are returned together, since
    // half a pair would show only as a surrogate's code.
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        return text.mid(at, 2);
    if (!c.isPrint() || c.isSpace())
        return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return QString(c);
}

DialText Refused(const QString& error)
{
    DialText refused;
    refused.error = error;
    return refused;
}

} // namespace

qsizetype DialNoteStart(const QString& text)
{
    const qsizetype size = text.size();
    qsizetype start = 0;
    while (start < size && IsBlank(text.at(start)))
        ++start;
    for (qsizetype i = start; i < size; ++i) {
        const QChar c = text.at(i);
        const bool blankPair = IsBlank(c) && i + 1 < size && IsBlank(text.at(i + 1));
        // A letter at `start` is exempt even with blanks before it, so " T8916" keeps its T as
        // part of the number instead of becoming all note.
        const bool letterAfterBlank = i > start && c.isLetter() && IsBlank(text.at(i - 1));
        if (c == u'\t' || c == u';' || blankPair || letterAfterBlank)
            return i;
    }
    return size;
}

DialText ParseDialText(const QString& text)
{
    const qsizetype size = text.size();
    qsizetype start = 0;
    while (start < size && IsBlank(text.at(start)))
        ++start;
    const qsizetype noteAt = DialNoteStart(text);

    // Used only in the messages. There both arguments go to a single arg() call, so a "%2" typed
    // by the user is not taken for a placeholder.
    const QString typed = text.trimmed();
    DialText dial;
    for (qsizetype i = start; i < noteAt; ++i) {
        const QChar c = text.at(i);
        if (IsDialling(c))
            dial.number.append(c);
        else if (!IsSpacing(c))
            return Refused(QStringLiteral("\"%1\" не является номером телефона: знак \"%2\" не набирается "
                                          "(набираются цифры и + * # , W P T)")
                               .arg(typed, Shown(text, i)));
    }
    // True only when a W, P or T after a blank began the note, as a tab, ";" or blank is no
    // dialling character. In "9 W 1234567" the word is "W" and the text is refused; in "9
    // Warehouse" the "a" settles it as a note.
    if (noteAt < size && IsDialling(text.at(noteAt))) {
        // "9 W 1234567": a pause of the number, or a note "W 1234567"?
        qsizetype wordEnd = noteAt;
        while (wordEnd < size && !IsWordEnd(text.at(wordEnd)))
            ++wordEnd;
        const QString word = text.mid(noteAt, wordEnd - noteAt);
        if (std::all_of(word.cbegin(), word.cend(), [](QChar c) { return IsDialling(c) || IsSpacing(c); }))
            return Refused(QStringLiteral("В \"%1\" неясно, относится ли \"%2\" к номеру телефона или к примечанию: "
                                          "отделите примечание знаком \";\"")
                               .arg(typed, word));
    }

    if (dial.number.isEmpty())
        return Refused(QStringLiteral("Не указан номер телефона модема"));
    if (dial.number.size() > DialNumberLength)
        return Refused(QStringLiteral("\"%1\" не является номером телефона: модем набирает не больше %2 знаков")
                           .arg(typed, QString::number(DialNumberLength)));

    QString note = text.mid(noteAt);
    // Only the separator itself goes; a second ";" stays in the note.
    if (note.startsWith(u';'))
        note.remove(0, 1);
    dial.note = note.trimmed();
    return dial;
}

DialText CheckedDialText(const QString& text)
{
    DialText dial = ParseDialText(text);
    if (!dial.Dialable())
        throw QlmError(dial.error);
    return dial;
}
