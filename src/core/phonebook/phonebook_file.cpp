/*
 * Picks and encodes phone book entries, leaving the reading to ReadPhoneBookLines. The link box
 * loses every blank entry, the editor only those at the end, so blank lines between entries keep
 * their place.
 */
#include "phonebook/phonebook_file.h"

#include "phonebook/phonebook_lines.h"

#include <algorithm>

namespace {

bool IsBlank(const QString& entry)
{
    return entry.trimmed().isEmpty();
}

} // namespace

QString PhoneBookFileName()
{
    return QStringLiteral("Telekniga.txt");
}

QStringList DecodePhoneBook(QByteArrayView bytes)
{
    return ReadPhoneBookLines(bytes).Entries();
}

QStringList PhoneBookListEntries(const QStringList& entries)
{
    QStringList items;
    for (const QString& entry : entries) {
        if (!IsBlank(entry))
            items.append(entry);
    }
    return items;
}

QStringList PhoneBookEditorLines(const QStringList& entries)
{
    qsizetype count = entries.size();
    while (count > 0 && IsBlank(entries.at(count - 1)))
        --count;
    return entries.first(count);
}

QByteArray EncodePhoneBook(const QStringList& lines)
{
    QByteArray bytes;
    // Three lines are written as 21, the last 18 being a bare CR LF; a book of 30 lines stays at
    // 30.
    const qsizetype count = std::max<qsizetype>(lines.size(), PhoneBookMinLines);
    for (qsizetype i = 0; i < count; ++i) {
        if (i < lines.size())
            bytes += lines.at(i).toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}
