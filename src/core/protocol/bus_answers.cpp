/*
 * Scans the heard bytes once from the left; an address in range whose field passes both checks
 * becomes an answer, and otherwise the search moves on by a single byte.
 */
#include "protocol/bus_answers.h"

#include <algorithm>

namespace {
constexpr qsizetype FieldBytes = 8;
} // namespace

QList<BusAnswer> BusAnswersIn(QByteArrayView heard, int first, int last, FieldNeed need)
{
    QList<BusAnswer> answers;
    qsizetype at = 0;
    // The field's last byte is at index at + 8, so 9 bytes must remain: with 8 heard the loop
    // never runs.
    while (at + FieldBytes < heard.size()) {
        const int byte = static_cast<unsigned char>(heard[at]);
        if (byte >= first && byte <= last) {
            const QByteArrayView field = heard.sliced(at + 1, FieldBytes);
            if (std::none_of(field.begin(), field.end(), IsControlByte)) {
                const QString text = QString::fromLatin1(field);
                if (FieldMeets(text, need)) {
                    answers.append({byte, text, at + 1 + FieldBytes});
                    at += 1 + FieldBytes;
                    continue;
                }
            }
        }
        ++at;
    }
    return answers;
}
