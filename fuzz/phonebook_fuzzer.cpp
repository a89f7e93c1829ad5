// Fuzzes what the program does with a phone book file, the other input that
// comes from outside: the decoding (UTF-8, or Windows-1251 when it is not),
// the line splitting, the link box's and the editor's entries, the dial
// command an entry gives, and the file written back from them: by the old
// memo's save, and by the editor's, which keeps every line not edited.
//
// Input: the file's bytes, as they are.

#include "phonebook/phonebook_file.h"
#include "phonebook/phonebook_lines.h"
#include "protocol/dial_text.h"
#include "protocol/request_frames.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

// What would break an entry over two lines of the editor or the file.
bool OneLine(const QString& entry)
{
    for (QChar c : entry) {
        const char16_t code = c.unicode();
        if (code == u'\n' || code == u'\r' || code == 0x2029 || code == 0xFDD0 || code == 0xFDD1)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList entries = DecodePhoneBook(bytes);
    for (const QString& entry : entries) {
        if (!OneLine(entry) || entry.contains(QChar(0x1A)))
            __builtin_trap();
    }

    const QStringList items = PhoneBookListEntries(entries);
    for (const QString& item : items) {
        if (item.trimmed().isEmpty() || !entries.contains(item))
            __builtin_trap();
        // Whatever an entry holds, the modem gets one dial command with a
        // number of dialling characters, or nothing at all.
        const DialText dial = ParseDialText(item);
        if (!dial.Dialable()) {
            if (!dial.number.isEmpty())
                __builtin_trap();
            continue;
        }
        const QByteArray command = DialCommand(dial.number);
        if (dial.number.isEmpty() || dial.number.size() > DialNumberLength || !command.startsWith("ATDT")
            || command.indexOf('\r') != command.size() - 1)
            __builtin_trap();
        for (const char c : command.mid(4, command.size() - 5)) {
            if ((c < '0' || c > '9') && !QByteArray("+*#,WPT").contains(c))
                __builtin_trap();
        }
    }
    const QStringList lines = PhoneBookEditorLines(entries);
    if (lines != entries.first(lines.size()) || (!lines.isEmpty() && lines.last().trimmed().isEmpty()))
        __builtin_trap();

    // Saved and read again, the editor's lines come back whole, one entry
    // each, followed by the blank lines that pad the file. A first entry that
    // begins with a byte order mark loses it, as any UTF-8 file's start does.
    const QStringList reread = DecodePhoneBook(EncodePhoneBook(lines));
    if (reread.size() != qMax(lines.size(), qsizetype(PhoneBookMinLines)))
        __builtin_trap();
    for (qsizetype i = 0; i < reread.size(); ++i) {
        const QString expected = i < lines.size() ? lines[i] : QString();
        const bool bomDropped = i == 0 && expected.startsWith(QChar(0xFEFF)) && reread[i] == expected.mid(1);
        if (reread[i] != expected && !bomDropped)
            __builtin_trap();
    }
    if (PhoneBookEditorLines(reread) != PhoneBookEditorLines(lines) && !(lines.value(0).startsWith(QChar(0xFEFF))))
        __builtin_trap();

    // The editor's save: its rows untouched give the file's own bytes; a row
    // changed and one added read back as typed, every other entry as it was.
    const PhoneBookLines book = ReadPhoneBookLines(bytes);
    if (book.Entries() != entries || WritePhoneBookLines(book, PhoneBookRows(book)) != bytes.toByteArray())
        __builtin_trap();
    QList<PhoneBookRow> rows = PhoneBookRows(book);
    if (!rows.isEmpty())
        rows.last().text = QStringLiteral("8 900 123-45-67  Ёлкино");
    rows.append({QStringLiteral("+7900\u03A91"), -1});
    const QStringList edited = DecodePhoneBook(WritePhoneBookLines(book, rows));
    if (edited.size() < rows.size() || edited.size() < PhoneBookMinLines)
        __builtin_trap();
    for (qsizetype i = 0; i < edited.size(); ++i) {
        const bool bomDropped = i == 0 && rows.value(0).text.startsWith(QChar(0xFEFF));
        if (i < rows.size() ? edited[i] != rows[i].text && !bomDropped : !edited[i].trimmed().isEmpty())
            __builtin_trap();
    }
    return 0;
}
