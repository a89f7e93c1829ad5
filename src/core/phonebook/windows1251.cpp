#include "phonebook/windows1251.h"

#include <algorithm>
#include <iterator>

namespace {

// Bytes 0x80 to 0xBF; 0xC0 to 0xFF are А to я in alphabetical order (Ё and
// ё sit at 0xA8 and 0xB8). 0x98 is unassigned and passes through as U+0098,
// as Windows itself maps it.
constexpr char16_t kUpperHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

char16_t Character(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    if (byte < 0xC0)
        return kUpperHalf[byte - 0x80];
    return char16_t(0x0410 + (byte - 0xC0));
}

} // namespace

QString DecodeWindows1251(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (char byte : bytes)
        *out++ = QChar(Character(static_cast<unsigned char>(byte)));
    return text;
}

std::optional<QByteArray> EncodeWindows1251(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x80) {
            bytes.append(char(code));
        } else if (code >= 0x0410 && code <= 0x044F) {
            bytes.append(char(0xC0 + (code - 0x0410)));
        } else {
            const char16_t* at = std::find(std::begin(kUpperHalf), std::end(kUpperHalf), code);
            if (at == std::end(kUpperHalf))
                return std::nullopt;
            bytes.append(char(0x80 + (at - std::begin(kUpperHalf))));
        }
    }
    return bytes;
}
