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
        entries.append(text.sliced(start, stop - start));
        start = next;
    }
    return entries;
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
