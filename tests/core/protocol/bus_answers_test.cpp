/*
 * Checks how BusAnswersIn picks meters' answers out of the raw bytes heard on a shared line. An
 * answer is an address byte within the given range and the eight characters after it, which must
 * read as a number under FieldNeed::Number. Bytes that start no such answer are passed over, and
 * the search goes on behind them.
 */
#include "protocol/bus_answers.h"
#include "qt_printers.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

// Every answer a bus gave, each credited to the number it starts with.
TEST(BusAnswers, Cases)
{
    using Answers = std::vector<std::pair<int, QString>>;
    const struct {
        const char* name;
        QByteArray heard;
        Answers answers;
    } cases[] = {
        {"nothing", QByteArray(), {}},
        {"two meters one after the other, with their line ends",
         QByteArray("\x03" "   20003" "\r\n" "\x04" "   20004" "\r\n"), {{3, "   20003"}, {4, "   20004"}}},
        {"in the order they came, not by address",
         QByteArray("\x07" "   20007" "\r\n" "\x02" "   20002" "\r\n"), {{7, "   20007"}, {2, "   20002"}}},
        // CR and LF are the addresses 13 and 10: no whole field follows them.
        {"a line end is no address, the answer of 13 after one is",
         QByteArray("\x01" "   20001" "\r\n" "\r" "   20013" "\r\n"), {{1, "   20001"}, {13, "   20013"}}},
        {"a short answer is never completed by the next one",
         QByteArray("\x05" " 200" "\x06" "   20006" "\r\n"), {{6, "   20006"}}},
        {"a field that is no number gives nothing",
         QByteArray("\x08" "   2a008" "\r\n" "\x09" "   20009"), {{9, "   20009"}}},
        {"an answer cut at the end is not yet one", QByteArray("\x0b" "   200"), {}},
        {"numbers above 31 are no address on the bus",
         QByteArray("\x20" "12345678" "\x1f" "   20031"), {{31, "   20031"}}},
        {"a request's own address byte is no answer", QByteArray("\x82\xFA" "N" "\x03" "   20003"), {{3, "   20003"}}},
    };
    for (const auto& c : cases) {
        Answers found;
        // 1 and 31 bound the address, so 0x20 (32) starts no answer and 0x1f (31) does. After
        // address 5 the eight characters would take in the byte 0x06, which is no number; the
        // answer of 6 is then found at its own address.
        for (const BusAnswer& answer : BusAnswersIn(c.heard, 1, 31, FieldNeed::Number))
            found.emplace_back(answer.address, answer.field);
        // Comparing the vectors checks the order as well as the content.
        EXPECT_EQ(found, c.answers) << c.name;
    }
}

TEST(BusAnswers, AnAnswerEndsAfterItsField)
{
    const QByteArray heard("\xff" "\x02" "   20002" "\r\n");
    const QList<BusAnswer> answers = BusAnswersIn(heard, 1, 31, FieldNeed::Number);
    ASSERT_EQ(answers.size(), 1);
    // `end` is the offset just past the field: 0xff at 0, the address at 1, the field at 2 to 9.
    // The line end is not part of the answer.
    EXPECT_EQ(answers[0].end, 10);
}
