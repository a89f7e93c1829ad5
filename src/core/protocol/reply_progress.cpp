/*
 * Judges from the bytes gathered so far whether waiting can stop, for a meter's reply and for a
 * modem's answer to a dial. Nothing is kept between calls: each one searches the whole buffer
 * again, so the caller passes everything that has arrived.
 */
#include "reply_progress.h"

#include <array>
#include <string_view>

namespace {

constexpr qsizetype kFieldBytes = 8;

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

} // namespace

ReplyProgress ReplyProgressOf(const QByteArray& arrived, int meterNumber, FieldNeed need)
{
    ReplyProgress progress;
    const std::optional<ReplyFieldMatch> answer = FindReplyField(arrived, meterNumber, need);
    if (!answer)
        return progress;
    // The position counts from 1, so adding the field length gives the 0-based index just past the
    // field: an address at index 0 has position 1, and the line end is looked for at index 9.
    const qsizetype fieldEnd = answer->pos + kFieldBytes;
    progress.complete = true;
    progress.ended = arrived.mid(fieldEnd, 2) == "\r\n";
    return progress;
}

namespace {

struct DialWord {
    DialAnswer answer = DialAnswer::Pending;
    qsizetype end = -1; // just past the word
};

DialWord FirstDialWord(const QByteArray& arrived)
{
    struct Word {
        std::string_view text;
        DialAnswer answer;
    };
    static constexpr std::array<Word, 6> kWords{{
        {"CONNECT", DialAnswer::Connect},
        {"NO CARRIER", DialAnswer::Failure},
        {"BUSY", DialAnswer::Failure},
        {"NO ANSWER", DialAnswer::Failure},
        {"NO DIALTONE", DialAnswer::Failure},
        {"ERROR", DialAnswer::Failure},
    }};
    DialWord first;
    // The word standing earliest in the bytes wins, whatever its place in the table.
    qsizetype firstAt = arrived.size();
    for (const Word& word : kWords) {
        const QByteArrayView text(word.text.data(), qsizetype(word.text.size()));
        const qsizetype at = arrived.indexOf(text);
        if (at >= 0 && at < firstAt) {
            firstAt = at;
            first = {word.answer, at + text.size()};
        }
    }
    return first;
}

} // namespace

DialAnswer DialAnswerOf(const QByteArray& arrived)
{
    return FirstDialWord(arrived).answer;
}

bool DialAnswerEnded(const QByteArray& arrived)
{
    const DialWord word = FirstDialWord(arrived);
    if (word.answer == DialAnswer::Pending)
        return false;
    // The search starts behind the word, so line ends sent before it do not count.
    for (qsizetype i = word.end; i < arrived.size(); ++i) {
        if (IsLineEnd(arrived.at(i)))
            return true;
    }
    return false;
}
