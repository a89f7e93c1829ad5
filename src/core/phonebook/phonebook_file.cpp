#include "phonebook/phonebook_file.h"

#include "phonebook/windows1251.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

QString DecodeText(QByteArrayView bytes)
{
    // Stateless, so that a multi-byte sequence cut off by the end of the
    // file counts as invalid instead of being held back and dropped.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return DecodeWindows1251(bytes);
    return text;
}

// The editor starts a new line at a CR and at the paragraph and frame
// marks of its documents; inside an entry each of them becomes a blank, so
// the entry is one line in the editor, in the list and in the saved file.
QString OneLine(QString entry)
{
    for (QChar& c : entry) {
        const char16_t code = c.unicode();
        if (code == u'\r' || code == 0x2029 || code == 0xFDD0 || code == 0xFDD1)
            c = QLatin1Char(' ');
    }
    return entry;
}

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
    const qsizetype end = bytes.indexOf('\x1A');
    if (end >= 0)
        bytes = bytes.first(end);

    const QString text = DecodeText(bytes);
    QStringList entries;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype stop = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype next = stop < 0 ? text.size() : stop + 1;
        if (stop < 0)
            stop = text.size();
        if (stop > start && text.at(stop - 1) == QLatin1Char('\r'))
            --stop;
        entries.append(OneLine(text.sliced(start, stop - start)));
        start = next;
    }
    return entries;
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
    const qsizetype count = std::max<qsizetype>(lines.size(), PhoneBookMinLines);
    for (qsizetype i = 0; i < count; ++i) {
        if (i < lines.size())
            bytes += lines.at(i).toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}
