/*
 * Parts an entry into number and note where DialNoteStart says the note begins, puts the two
 * together again, and blanks characters that would break the line. Joining splits its own result
 * to check a reused separator, so the two directions have to stay in step.
 */
#include "phonebook/phonebook_entry.h"

#include "link/link_choice.h"
#include "protocol/dial_text.h"

namespace {

// LF is not among these; TypedPhoneBookEntry catches it with the other control characters.
bool IsBreak(char16_t code)
{
    return code == u'\r' || code == 0x2029 || code == 0xFDD0 || code == 0xFDD1;
}

} // namespace

PhoneBookEntryParts SplitPhoneBookEntry(const QString& entry)
{
    PhoneBookEntryParts parts;
    if (entry.trimmed().isEmpty() || IsLinkModeText(entry)) {
        parts.number = entry.trimmed().isEmpty() ? QString() : entry;
        return parts;
    }
    const qsizetype noteAt = DialNoteStart(entry);
    parts.number = entry.first(noteAt).trimmed();
    QString rest = entry.mid(noteAt);
    // For "12 ; Дом" with the note starting at the ";", numberEnd is 2 and the note's text is
    // found at 5, so the separator is " ; ".
    const qsizetype numberEnd = entry.first(noteAt).indexOf(parts.number) + parts.number.size();
    if (rest.startsWith(u';'))
        rest.remove(0, 1);
    parts.note = rest.trimmed();
    // The note ends the entry, so its last occurrence is the right one; the same text may also
    // stand in the number.
    if (!parts.note.isEmpty())
        parts.separator = entry.mid(numberEnd, entry.lastIndexOf(parts.note) - numberEnd);
    return parts;
}

QString JoinPhoneBookEntry(const QString& number, const QString& note, const QString& separator)
{
    const QString shownNumber = number.trimmed();
    const QString shownNote = note.trimmed();
    if (shownNote.isEmpty())
        return shownNumber;
    // A note alone: without its ";" the note would be read as the number.
    if (shownNumber.isEmpty())
        return QLatin1Char(';') + shownNote;
    // A changed number or note can move the place where the note starts, so the old separator is
    // kept only if splitting gives both texts back.
    const auto partsSame = [&](const QString& entry) {
        const PhoneBookEntryParts parts = SplitPhoneBookEntry(entry);
        return parts.number == shownNumber && parts.note == shownNote;
    };
    if (!separator.isEmpty()) {
        const QString kept = shownNumber + separator + shownNote;
        if (partsSame(kept))
            return kept;
    }
    return shownNumber + QStringLiteral("  ") + shownNote;
}

QString PhoneBookEntryRefusal(const QString& entry)
{
    if (entry.trimmed().isEmpty())
        return {};
    return LinkChoiceOf(entry).Refusal().value_or(QString());
}

QString PhoneBookEntryText(QString entry)
{
    for (QChar& c : entry) {
        if (IsBreak(c.unicode()))
            c = QLatin1Char(' ');
    }
    return entry;
}

QString TypedPhoneBookEntry(QString entry)
{
    for (QChar& c : entry) {
        const char16_t code = c.unicode();
        if (IsBreak(code) || (code < 0x20 && code != u'\t') || code == 0x7F || code == 0x2028)
            c = QLatin1Char(' ');
    }
    return entry;
}
