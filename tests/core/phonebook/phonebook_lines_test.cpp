/*
 * Checks that a phone book survives being read, edited as rows and written again with as few
 * changed bytes as possible. ReadPhoneBookLines keeps the file's lines, PhoneBookRows turns them
 * into rows still tied to those lines, and WritePhoneBookLines needs both the book and the rows,
 * since untouched rows are written from the book's own bytes. Once the rows differ, the result is
 * filled up with blank lines to 21. The last tests part a single entry into number and note, join
 * it again and compare its refusal with that of ParseDialText.
 */
#include "phonebook/phonebook_entry.h"
#include "phonebook/phonebook_lines.h"
#include "phonebook/phonebook_file.h"
#include "protocol/dial_text.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

namespace {

// Gives `count` empty lines. The expected files use it to reach 21 lines: two entries and 19
// blanks, or one entry and 20.
QByteArray Blanks(int count, const QByteArray& end = "\r\n")
{
    return end.repeated(count);
}

// The rows of a book with the row at `index` given another text.
QList<PhoneBookRow> ChangedRow(const PhoneBookLines& book, qsizetype index, const QString& text)
{
    // Only the text is replaced. The row keeps its tie to its line, so the writer sees a changed
    // entry and not a new one.
    QList<PhoneBookRow> rows = PhoneBookRows(book);
    rows[index].text = text;
    return rows;
}

// The bytes are both the input and the expected output. Literals are split after a hex escape
// where a hex digit follows, because "\xB95" would be read as one escape and not as a byte and the
// digit 5.
struct FileCase {
    const char* name;
    QByteArray bytes;
};

// Files as this program, a Windows PC and other programs leave them.
const FileCase kFiles[] = {
    {"as saved here", QByteArray("89001234567\r\n8 (900) 765-43-21 Насосная\r\n") + Blanks(19)},
    {"line feeds only", "89001234567\n\n89007654321\n"},
    {"Windows-1251", "\xC8\xE2\xE0\xED\xEE\xE2 89001234567\r\n\xB9" "5 \xF1\xEA\xE2\xE0\xE6\xE8\xED\xE0\r\n"},
    {"end-of-file mark and what follows it", "89001234567\r\n\x1A" "89007654321\r\n"},
    {"byte order mark", "\xEF\xBB\xBF" "89001234567\r\n"},
    {"last line without its end", "89001234567\r\n89007654321"},
    {"a lone CR at the end", "89001234567\r"},
    {"blank lines of blanks", "89001234567\r\n  \r\n\t\r\n"},
    {"empty", ""},
};

} // namespace

// Unchanged rows get no filling up to 21 lines: the empty file stays empty, and a missing last
// line end, a byte order mark or bytes behind the end-of-file mark stay as they were.
TEST(PhoneBookLines, RowsThatSayWhatTheFileSaysWriteItBackByteForByte)
{
    for (const FileCase& c : kFiles) {
        SCOPED_TRACE(c.name);
        const PhoneBookLines book = ReadPhoneBookLines(c.bytes);
        EXPECT_FALSE(PhoneBookRowsChanged(book, PhoneBookRows(book)));
        EXPECT_EQ(WritePhoneBookLines(book, PhoneBookRows(book)), c.bytes);
    }
}

TEST(PhoneBookLines, AChangedEntryChangesOnlyItsLine)
{
    // `row` counts from 0, and `written` is the whole file expected after that one row has taken
    // `text`.
    struct Case {
        const char* name;
        QByteArray bytes;
        qsizetype row;
        QString text;
        QByteArray written;
    } const cases[] = {
        {"as saved here", QByteArray("89001234567\r\n89007654321\r\n") + Blanks(19), 1, "89005556677  Склад",
         QByteArray("89001234567\r\n89005556677  Склад\r\n") + Blanks(19)},
        // The book stays in the code page it was written in.
        {"Windows-1251", "\xC8\xE2\xE0\xED\xEE\xE2 89001234567\r\n89007654321\r\n", 1, "89007654321 Ёлкино",
         "\xC8\xE2\xE0\xED\xEE\xE2 89001234567\r\n89007654321 \xA8\xEB\xEA\xE8\xED\xEE\r\n" + Blanks(19)},
        {"line feeds only", "89001234567\n89007654321\n", 0, "89001112233",
         "89001112233\n89007654321\n" + Blanks(19, "\n")},
        {"end-of-file mark", "89001234567\r\n\x1A" "old", 0, "89001112233", "89001112233\r\n" + Blanks(20) + "\x1A" "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PhoneBookLines book = ReadPhoneBookLines(c.bytes);
        const QList<PhoneBookRow> rows = ChangedRow(book, c.row, c.text);
        EXPECT_TRUE(PhoneBookRowsChanged(book, rows));
        const QByteArray written = WritePhoneBookLines(book, rows);
        // The blank lines use the book's own line end and go before the end-of-file mark: one
        // entry, 20 blanks, then \x1A and the old bytes behind it.
        EXPECT_EQ(written, c.written);
        // The bytes may be in either encoding, so the entry is also decoded and compared as text.
        EXPECT_EQ(DecodePhoneBook(written).at(c.row), c.text);
    }
}

TEST(PhoneBookLines, TheBlankLinesAtTheEndMakeRoomForAddedRowsAndTakeUpRemovedOnes)
{
    // Three entries and 18 blanks are the 21 lines a changed book is filled up to.
    const QByteArray three = QByteArray("101\r\n202\r\n303\r\n") + Blanks(18);
    const PhoneBookLines book = ReadPhoneBookLines(three);

    QList<PhoneBookRow> added = PhoneBookRows(book);
    // -1 marks a row that has no line in the file, so there are no old bytes to copy for it.
    added.append({QStringLiteral("404"), -1});
    // The new entry takes the place of one blank: 4 + 17 is still 21.
    EXPECT_EQ(WritePhoneBookLines(book, added), QByteArray("101\r\n202\r\n303\r\n404\r\n") + Blanks(17));

    QList<PhoneBookRow> removed = PhoneBookRows(book);
    removed.removeAt(1);
    // The removed entry leaves a blank at the end, not a gap in the middle: 2 + 19.
    EXPECT_EQ(WritePhoneBookLines(book, removed), QByteArray("101\r\n303\r\n") + Blanks(19));

    // A moved row takes its own bytes along: here a Windows-1251 note.
    const QByteArray windows("101 \xF1\xEA\xEB\xE0\xE4\r\n202\r\n");
    const PhoneBookLines old = ReadPhoneBookLines(windows);
    QList<PhoneBookRow> moved = PhoneBookRows(old);
    moved.swapItemsAt(0, 1);
    // A swap alone counts as a change, so these two lines are filled up with 19 blanks.
    EXPECT_EQ(WritePhoneBookLines(old, moved), QByteArray("202\r\n101 \xF1\xEA\xEB\xE0\xE4\r\n") + Blanks(19));

    // A book longer than the minimum keeps all its lines.
    QByteArray long25;
    for (int i = 0; i < 25; ++i)
        long25 += QByteArray::number(1000 + i) + "\r\n";
    const PhoneBookLines big = ReadPhoneBookLines(long25);
    QList<PhoneBookRow> more = PhoneBookRows(big);
    more.append({QStringLiteral("2000"), -1});
    EXPECT_EQ(WritePhoneBookLines(big, more), long25 + "2000\r\n");
}

TEST(PhoneBookLines, ALastLineWithoutItsEndGetsOneWhenARowFollowsIt)
{
    // 202 has no line end. Without one put in by the writer, the added row would run into it as
    // 202303.
    const PhoneBookLines book = ReadPhoneBookLines("101\r\n202");
    QList<PhoneBookRow> rows = PhoneBookRows(book);
    rows.append({QStringLiteral("303"), -1});
    EXPECT_EQ(WritePhoneBookLines(book, rows), QByteArray("101\r\n202\r\n303\r\n") + Blanks(18));
}

// "Ω" has no byte in Windows-1251: the book is written in UTF-8 whole, and
// every entry reads back as it was.
TEST(PhoneBookLines, ACharacterTheCodePageCannotHoldWritesTheBookInUtf8)
{
    const PhoneBookLines book = ReadPhoneBookLines("\xC8\xE2\xE0\xED\xEE\xE2 89001234567\r\n");
    // The rest shows a change of encoding only if the book starts out as Windows-1251, so the test
    // stops here otherwise.
    ASSERT_EQ(book.encoding, PhoneBookLines::Encoding::Windows1251);
    QList<PhoneBookRow> rows = PhoneBookRows(book);
    rows.append({QStringLiteral("89007654321 Ω-насосная"), -1});
    const QByteArray written = WritePhoneBookLines(book, rows);
    // The first line was not edited, yet it is written in new bytes too: one file cannot hold both
    // encodings.
    EXPECT_EQ(written, QByteArray("Иванов 89001234567\r\n89007654321 Ω-насосная\r\n") + Blanks(19));
    EXPECT_EQ(ReadPhoneBookLines(written).encoding, PhoneBookLines::Encoding::Utf8);
}

// A line feed or an end-of-file mark pasted into an entry would split the
// entry or end the book there.
TEST(PhoneBookLines, ControlCharactersTypedIntoAnEntryAreWrittenAsBlanks)
{
    const PhoneBookLines book = ReadPhoneBookLines("101\r\n202\r\n");
    const QList<PhoneBookRow> rows = ChangedRow(book, 0, QStringLiteral("101\nx\x1Ay\tz"));
    const QStringList read = DecodePhoneBook(WritePhoneBookLines(book, rows));
    // Two entries and 19 blanks. A line feed left in the entry would make it 22, and an
    // end-of-file mark would cut the list short.
    ASSERT_EQ(read.size(), 21);
    // The line feed and the mark become one blank each, while the tab stays.
    EXPECT_EQ(read.at(0), QStringLiteral("101 x y\tz"));
    EXPECT_EQ(read.at(1), QStringLiteral("202"));
}

TEST(PhoneBookEntry, NumberAndNoteAsTheDialTextPartsThem)
{
    // Where no number can be parted off, as in "нет модема", the whole trimmed entry is the number
    // and the note is empty.
    struct Case {
        QString entry;
        QString number;
        QString note;
    } const cases[] = {
        {"8 (916) 123-45-67 Насосная", "8 (916) 123-45-67", "Насосная"},
        {"89001234567;склад 2", "89001234567", "склад 2"},
        {"89001234567\tсклад", "89001234567", "склад"},
        {"89001234567  2-й корпус", "89001234567", "2-й корпус"},
        {" 89001234567 ", "89001234567", ""},
        {"нет модема", "нет модема", ""},
        {"модем GPRS", "модем GPRS", ""},
        {"   ", "", ""},
        {"101\u010DATZ", "101\u010DATZ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        const PhoneBookEntryParts parts = SplitPhoneBookEntry(c.entry);
        EXPECT_EQ(parts.number, c.number);
        EXPECT_EQ(parts.note, c.note);
        // Joined again, the entry parts the same way.
        const PhoneBookEntryParts again = SplitPhoneBookEntry(JoinPhoneBookEntry(parts.number, parts.note, parts.separator));
        EXPECT_EQ(again.number, c.number);
        EXPECT_EQ(again.note, c.note);
    }
    // The entry's own separator is kept while it still parts the two.
    EXPECT_EQ(JoinPhoneBookEntry("89001234567", "Склад", ";"), QStringLiteral("89001234567;Склад"));
    // One blank is enough here because the note starts with a letter.
    EXPECT_EQ(JoinPhoneBookEntry("89001234567", "Склад", " "), QStringLiteral("89001234567 Склад"));
    // One blank before a digit would make the note part of the number.
    EXPECT_EQ(JoinPhoneBookEntry("89001234567", "2-й корпус", " "), QStringLiteral("89001234567  2-й корпус"));
    // A note of blanks counts as none: no separator is left behind the number.
    EXPECT_EQ(JoinPhoneBookEntry(" 89001234567 ", " "), QStringLiteral("89001234567"));
}

TEST(PhoneBookEntry, TheRefusalIsTheConnectsOwn)
{
    EXPECT_EQ(PhoneBookEntryRefusal("8 (916) 123-45-67 Насосная"), QString());
    EXPECT_EQ(PhoneBookEntryRefusal("модем GPRS(TCP/IP)"), QString());
    // An empty entry is not refused, but a note without a number is, as the last check shows.
    EXPECT_EQ(PhoneBookEntryRefusal(""), QString());
    // U+010D has the low byte 0x0D, a carriage return. It is refused as a character that cannot be
    // dialled, not cut down to that byte.
    EXPECT_EQ(PhoneBookEntryRefusal("101\u010DATZ"), ParseDialText("101\u010DATZ").error);
    EXPECT_TRUE(PhoneBookEntryRefusal("101\u010DATZ").contains(QStringLiteral("знак \"\u010D\" не набирается")));
    // The entry has 13 digits, one more than the limit.
    EXPECT_TRUE(PhoneBookEntryRefusal("8900123456789").contains(QStringLiteral("не больше 12 знаков")));
    EXPECT_EQ(PhoneBookEntryRefusal(";склад"), QStringLiteral("Не указан номер телефона модема"));
}
