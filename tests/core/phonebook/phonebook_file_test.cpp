/*
 * Checks how the bytes of a phone book file become entries and how those entries are shown.
 * DecodePhoneBook has to settle the encoding and the line ends; the list and the editor then each
 * leave out blank entries in their own way.
 */
#include "phonebook/phonebook_file.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

namespace {

struct DecodeCase {
    const char* name;
    QByteArray bytes;
    QStringList entries;
};

} // namespace

TEST(DecodePhoneBook, LinesAndEncodings)
{
    // Some literals are split in two because a hex escape would otherwise take the digits after it
    // as its own. Bytes that do not form whole UTF-8 are read as Windows-1251, as the lone 0xC4
    // shows.
    const DecodeCase cases[] = {
        {"blanks and empty lines are entries", "\r\n  101 \r\n\r\n", {"", "  101 ", ""}},
        {"last line without an end", "101\r\n202", {"101", "202"}},
        {"CR before the end of the file", "101\r", {"101"}},
        // The editor would break the entry there: it becomes a blank.
        {"a CR inside a line", "1\r2\r\r\n3\n", {"1 2 ", "3"}},
        {"a paragraph separator inside a line", "1\xE2\x80\xA9" "2\n", {"1 2"}},
        {"end-of-file mark first", "\x1A" "101\r\n", {}},
        {"UTF-8 byte order mark dropped", "\xEF\xBB\xBF" "101\r\n", {"101"}},
        {"UTF-8 Cyrillic", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\n", {"\u0418\u0432\u0430\u043D"}},
        // Д (0xC4) alone at the end looks like the start of a UTF-8 pair.
        {"Windows-1251 cut after a lead byte", "Abc \xC4", {"Abc \u0414"}},
        {"Windows-1251 letters and signs",
         "\xC0\xC1\xC2\xC3\xC4\xC5\xA8\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF"
         "\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xDA\xDB\xDC\xDD\xDE\xDF\r\n"
         "\xE0\xE1\xE2\xE3\xE4\xE5\xB8\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF"
         "\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9\xFA\xFB\xFC\xFD\xFE\xFF\r\n"
         "\xB9" "5 \xAB\x96\xBB \xA0\x88\r\n",
         {QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"),
          QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя"),
          QStringLiteral("\u21165 \u00AB\u2013\u00BB \u00A0\u20AC")}},
    };
    // In "1\r2\r\r\n3\n" the CR next to the line feed belongs to the line end, and the two others
    // turn into blanks, which gives "1 2 " and "3".
    for (const DecodeCase& c : cases)
        EXPECT_EQ(DecodePhoneBook(c.bytes), c.entries) << c.name;
}

TEST(PhoneBookEntries, TheListHasNoBlankEntriesAndTheEditorNoPadding)
{
    // The first case has 2 numbers and 19 empty entries, and neither view may show the empty ones.
    struct Case {
        const char* name;
        QStringList entries;
        QStringList list;
        QStringList editor;
    } const cases[] = {
        {"a saved book of two numbers", QStringList{"101", "202"} + QStringList(19, QString()), {"101", "202"},
         {"101", "202"}},
        {"blank lines among the numbers stay in the editor only", {"101", "", "  ", "202", " "}, {"101", "202"},
         {"101", "", "  ", "202"}},
        {"only blank lines", {"", " ", "\t"}, {}, {}},
        {"an entry with blanks around its number", {" 101 "}, {" 101 "}, {" 101 "}},
    };
    for (const Case& c : cases) {
        // The list drops blank entries wherever they stand, while the editor drops them only at
        // the end. Both leave the blanks around a number as they are.
        EXPECT_EQ(PhoneBookListEntries(c.entries), c.list) << c.name;
        EXPECT_EQ(PhoneBookEditorLines(c.entries), c.editor) << c.name;
    }
}
