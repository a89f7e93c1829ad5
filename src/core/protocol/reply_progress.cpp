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

ReplyProgress ReplyProgressOf(const QByteArray& arrived, int meterNumber)
{
    const char number = char(meterNumber & 0xFF);
    const qsizetype at = arrived.indexOf(number);
    ReplyProgress progress;
    if (at < 0)
        return progress;
    const qsizetype fieldEnd = at + 1 + kFieldBytes;
    progress.complete = arrived.size() >= fieldEnd;
    progress.ended = progress.complete && arrived.mid(fieldEnd, 2) == "\r\n";
    return progress;
}

DialAnswer DialAnswerOf(const QByteArray& arrived)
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
    qsizetype lineStart = 0;
    while (lineStart < arrived.size()) {
        qsizetype lineEnd = lineStart;
        while (lineEnd < arrived.size() && !IsLineEnd(arrived[lineEnd]))
            ++lineEnd;
        // A line still coming in may yet turn out to be a result line.
        if (lineEnd == arrived.size())
            return DialAnswer::Pending;
        const QByteArrayView line(arrived.constData() + lineStart, lineEnd - lineStart);
        for (const Word& word : kWords) {
            if (line.startsWith(QByteArrayView(word.text.data(), qsizetype(word.text.size()))))
                return word.answer;
        }
        lineStart = lineEnd + 1;
    }
    return DialAnswer::Pending;
}
