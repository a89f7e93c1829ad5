/*
 * Reads the phone book into lines that hold both decoded text and original bytes, and writes the
 * editor's rows back with as many of those bytes as possible. PhoneBookRows gives each row the
 * index of its line, and WritePhoneBookLines looks the line up by it, so it needs the same book
 * the rows came from. A changed book is read back before it is returned; if the entries differ,
 * all lines are written in UTF-8.
 */
#include "phonebook/phonebook_lines.h"

#include "phonebook/phonebook_entry.h"
#include "phonebook/phonebook_file.h"
#include "phonebook/windows1251.h"

#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

bool IsBlank(const QString& entry)
{
    return entry.trimmed().isEmpty();
}

// A line that has another after it must end with a line feed, or the two
// would be read as one.
QByteArray EndBeforeAnother(const QByteArray& end, const QByteArray& newline)
{
    return end.endsWith('\n') ? end : newline;
}

// One line of the file to be written. A kept line has its bytes from the start; the others get
// theirs once all lines are laid out.
struct OutLine {
    QString text;
    QByteArray bytes;
    QByteArray end;
    bool kept = false; // bytes taken from the file
};

// Nothing comes back only in the Windows-1251 case, and it sends the whole book to UTF-8.
std::optional<QByteArray> Encoded(PhoneBookLines::Encoding encoding, const QString& text)
{
    if (encoding == PhoneBookLines::Encoding::Utf8)
        return text.toUtf8();
    return EncodeWindows1251(text);
}

QByteArray Joined(const QByteArray& bom, const QList<OutLine>& lines, const QByteArray& newline,
                  const QByteArray& tail)
{
    QByteArray bytes = bom;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        bytes += lines.at(i).bytes;
        // The last line keeps its own end, so a file without a final line feed can stay so. A line
        // that used to be last but now has a successor gets the book's newline.
        bytes += i + 1 < lines.size() ? EndBeforeAnother(lines.at(i).end, newline) : lines.at(i).end;
    }
    return bytes + tail;
}

} // namespace

QStringList PhoneBookLines::Entries() const
{
    QStringList entries;
    entries.reserve(lines.size());
    for (const Line& line : lines)
        entries.append(line.text);
    return entries;
}

qsizetype PhoneBookLines::EditorCount() const
{
    qsizetype count = lines.size();
    while (count > 0 && IsBlank(lines.at(count - 1).text))
        --count;
    return count;
}

PhoneBookLines ReadPhoneBookLines(QByteArrayView bytes)
{
    PhoneBookLines book;
    // Cut off before decoding, so bytes after the mark have no say in which encoding is chosen.
    const qsizetype mark = bytes.indexOf('\x1A');
    if (mark >= 0) {
        book.tail = bytes.sliced(mark).toByteArray();
        bytes = bytes.first(mark);
    }

    // Stateless, so that a multi-byte sequence cut off by the end of the
    // file counts as invalid instead of being held back and dropped.
    QStringDecoder check(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = check.decode(bytes);
    // The choice is for the whole file: one invalid sequence makes every line Windows-1251, while
    // plain ASCII counts as UTF-8.
    book.encoding = check.hasError() ? PhoneBookLines::Encoding::Windows1251 : PhoneBookLines::Encoding::Utf8;
    if (book.encoding == PhoneBookLines::Encoding::Windows1251) {
        text = DecodeWindows1251(bytes);
    } else if (bytes.startsWith(kUtf8Bom)) {
        // The mark that starts the file is no part of its first entry; the
        // decoder dropped it, and it is written back before the lines.
        book.bom = kUtf8Bom;
        // Left in, the mark would be part of the first line's bytes and be written twice.
        bytes = bytes.sliced(kUtf8Bom.size());
    }
    // A LF is one byte in either encoding, so the file's lines and the
    // text's lines are the same lines.
    qsizetype textStart = 0;
    bool newlineSeen = false;
    qsizetype start = 0;
    // Empty input gives no lines, and a final line feed does not start another empty one.
    while (start < bytes.size()) {
        qsizetype stop = bytes.indexOf('\n', start);
        const bool lineFeed = stop >= 0;
        if (!lineFeed)
            stop = bytes.size();
        // For "12\r\n" stop is 3 and textStop 2: the bytes are "12" and the end is "\r\n". Without
        // the LF, the lone CR becomes the end.
        qsizetype textStop = stop;
        if (textStop > start && bytes.at(textStop - 1) == '\r')
            --textStop;
        PhoneBookLines::Line line;
        line.bytes = bytes.sliced(start, textStop - start).toByteArray();
        line.end = bytes.sliced(textStop, (lineFeed ? stop + 1 : stop) - textStop).toByteArray();
        qsizetype textEnd = text.indexOf(QLatin1Char('\n'), textStart);
        if (textEnd < 0)
            textEnd = text.size();
        // Taken before the CR is cut off below; otherwise the next line would start at this line's
        // LF.
        const qsizetype nextText = textEnd + 1;
        if (textEnd > textStart && text.at(textEnd - 1) == QLatin1Char('\r'))
            --textEnd;
        // Only the text is cleaned. A CR inside the line stays in the bytes and goes back to the
        // file if the line is kept.
        line.text = PhoneBookEntryText(text.sliced(textStart, textEnd - textStart));
        textStart = nextText;
        if (lineFeed) {
            // In a file with mixed line ends, the last line that has a line feed decides.
            book.newline = line.end;
            newlineSeen = true;
        }
        book.lines.append(line);
        start = lineFeed ? stop + 1 : stop;
    }
    if (!newlineSeen)
        book.newline = "\r\n";
    return book;
}

QList<PhoneBookRow> PhoneBookRows(const PhoneBookLines& book)
{
    QList<PhoneBookRow> rows;
    for (qsizetype i = 0; i < book.EditorCount(); ++i)
        rows.append({book.lines.at(i).text, i});
    return rows;
}

bool PhoneBookRowsChanged(const PhoneBookLines& book, const QList<PhoneBookRow>& rows)
{
    if (rows.size() != book.EditorCount())
        return true;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // A row moved, or deleted and typed again, counts as a change even if its text is the
        // same, because its index no longer fits its place.
        if (rows.at(i).line != i || rows.at(i).text != book.lines.at(i).text)
            return true;
    }
    return false;
}

QByteArray WritePhoneBookLines(const PhoneBookLines& book, const QList<PhoneBookRow>& rows)
{
    // An unchanged book skips the padding too, so a file shorter than PhoneBookMinLines stays as
    // short as it was.
    if (!PhoneBookRowsChanged(book, rows)) {
        QByteArray bytes = book.bom;
        for (const PhoneBookLines::Line& line : book.lines)
            bytes += line.bytes + line.end;
        return bytes + book.tail;
    }

    QList<OutLine> out;
    for (const PhoneBookRow& row : rows) {
        const bool fromFile = row.line >= 0 && row.line < book.lines.size();
        // Only the text has to match, so a row that was moved still keeps its bytes.
        if (fromFile && book.lines.at(row.line).text == row.text) {
            const PhoneBookLines::Line& line = book.lines.at(row.line);
            out.append({line.text, line.bytes, line.end, true});
        } else {
            // Cleaned here because a line feed in the text would become two lines and fail the
            // comparison with the entries read back.
            out.append({TypedPhoneBookEntry(row.text), {}, book.newline, false});
        }
    }
    const qsizetype editorCount = book.EditorCount();
    const qsizetype padding = book.lines.size() - editorCount;
    const qsizetype rowsAdded = rows.size() - editorCount;
    // With 21 lines, 5 of them shown, padding is 16. Two rows added leave 14 blanks, one removed
    // makes 17, and the file stays at 21 lines. With 30 lines all shown, an added row finds no
    // padding to use and the file grows to 31.
    const qsizetype blanks = std::max({padding - rowsAdded, qsizetype(PhoneBookMinLines) - rows.size(), qsizetype(0)});
    for (qsizetype i = 0; i < blanks; ++i) {
        // The file's own blank lines are used first, since they may hold spaces or have other line
        // ends; new ones are made only when those run out.
        if (i < padding) {
            const PhoneBookLines::Line& line = book.lines.at(editorCount + i);
            out.append({line.text, line.bytes, line.end, true});
        } else {
            out.append({QString(), {}, book.newline, false});
        }
    }

    QStringList expected;
    for (const OutLine& line : out)
        expected.append(line.text);

    bool encoded = true;
    for (OutLine& line : out) {
        if (line.kept)
            continue;
        const std::optional<QByteArray> bytes = Encoded(book.encoding, line.text);
        if (!bytes) {
            encoded = false;
            break;
        }
        line.bytes = *bytes;
    }
    if (encoded) {
        const QByteArray bytes = Joined(book.bom, out, book.newline, book.tail);
        // Windows-1251 lines that happen to form valid UTF-8 once the others
        // are gone would be read back otherwise.
        if (ReadPhoneBookLines(bytes).Entries() == expected)
            return bytes;
    }
    // Kept lines are encoded again as well, because their Windows-1251 bytes cannot stand beside
    // UTF-8 ones. Their line ends stay as they were.
    for (OutLine& line : out)
        line.bytes = line.text.toUtf8();
    return Joined(book.bom, out, book.newline, book.tail);
}
