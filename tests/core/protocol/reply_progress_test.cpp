/*
 * Checks the two judgements made while bytes are still coming in: whether a meter's reply is
 * there, and what a modem answered to a dial. Both come in two stages. The first says that the
 * field or the result word has arrived, the second that its line end has too. Each call is given
 * the bytes gathered so far from the start, so an early reply that did not count is still in front
 * of a later one.
 */
#include "protocol/reply_progress.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

TEST(ReplyProgress, Cases)
{
    // ended needs CR LF in that order right behind the field, so a CR alone or LF CR leaves it
    // false. The low 8 bits of 257 are 1. In "\x01abc\x01 12345.0" the 8 bytes behind the first
    // \x01 hold the second one, a control byte, so the field is taken from behind that.
    const struct {
        const char* name;
        QByteArray arrived;
        int meterNumber;
        bool complete;
        bool ended;
    } cases[] = {
        {"nothing yet", QByteArray(), 1, false, false},
        {"the number and 7 of the 8 field bytes", QByteArray("\x01" "  12345"), 1, false, false},
        {"the number and the 8 field bytes", QByteArray("\x01" " 12345.0"), 1, true, false},
        {"and the CR of the line end", QByteArray("\x01" " 12345.0" "\r"), 1, true, false},
        {"and the CR LF", QByteArray("\x01" " 12345.0" "\r\n"), 1, true, true},
        {"noise before the number", QByteArray("\xff\x55\xaa\x01" "    50.0" "\r\n"), 1, true, true},
        {"the request's address byte is not the number", QByteArray("\x80\xfa" "N" "1234567"), 1, false, false},
        {"another meter's answer", QByteArray("\x02" " 12345.0" "\r\n"), 1, false, false},
        {"the low 8 bits of the number", QByteArray("\x01" " 12345.0"), 257, true, false},
        {"the first address byte with a whole field counts, as the field search takes it",
         QByteArray("\x01" "abc" "\x01" " 12345.0" "\r\n"), 1, true, true},
        {"a short reply padded with zero bytes is no field", QByteArray("\x01" "1\0\0\0\0\0\0\0" "\r\n", 11), 1,
         false, false},
        {"the LF of a modem line is no address", QByteArray("\n" "\n" " 12345.0"), 10, true, false},
        {"LF CR is no line end", QByteArray("\x01" " 12345.0" "\n\r"), 1, true, false},
    };
    for (const auto& c : cases) {
        const ReplyProgress progress = ReplyProgressOf(c.arrived, c.meterNumber);
        EXPECT_EQ(progress.complete, c.complete) << c.name;
        EXPECT_EQ(progress.ended, c.ended) << c.name;
    }
}

// A field that is no number where one is needed is not the answer: the
// wait goes on for one that is.
TEST(ReplyProgress, WaitsForAFieldThatGivesWhatIsNeeded)
{
    const QByteArray spoiled("\x01" "  1a0.00" "\r\n");
    // Without a third argument any field will do, so the same bytes are complete in this call and
    // not in the next.
    EXPECT_TRUE(ReplyProgressOf(spoiled, 1).complete);
    EXPECT_FALSE(ReplyProgressOf(spoiled, 1, FieldNeed::Volume).complete);
    // The spoiled reply is 11 bytes long, so the good one's address byte is at index 11 and the
    // search has to pass over the first field to reach it.
    const ReplyProgress then = ReplyProgressOf(spoiled + QByteArray("\x01" "  120.00" "\r\n"), 1, FieldNeed::Volume);
    EXPECT_TRUE(then.complete);
    EXPECT_TRUE(then.ended);
}

TEST(DialAnswer, Cases)
{
    // A result word counts even inside a line, as in "ATDT101CONNECT 9600", and its letter case
    // matters. The word that comes first decides: BUSY before CONNECT is a failure. A CR or an LF
    // alone ends the line, but it has to stand behind the result: the CR of the echo does not
    // count.
    const struct {
        const char* name;
        QByteArray arrived;
        DialAnswer answer;
        bool ended;
    } cases[] = {
        {"nothing yet", QByteArray(), DialAnswer::Pending, false},
        {"only the echo of the dial", QByteArray("ATDT89161234567\r"), DialAnswer::Pending, false},
        {"a connect line still coming in", QByteArray("CONNECT 96"), DialAnswer::Connect, false},
        {"a connect line", QByteArray("CONNECT 9600\r\n"), DialAnswer::Connect, true},
        {"a connect line after a blank line", QByteArray("\r\nCONNECT\r\n"), DialAnswer::Connect, true},
        {"behind the echo of the dial", QByteArray("ATDT89161234567\rCONNECT 9600\r\n"), DialAnswer::Connect, true},
        {"behind the echo and a blank line", QByteArray("ATDT101\r\r\nCONNECT 9600\r\n"), DialAnswer::Connect, true},
        {"inside a line", QByteArray("ATDT101CONNECT 9600\r"), DialAnswer::Connect, true},
        {"the CR alone ends the line", QByteArray("ATDT101\rCONNECT 9600\r"), DialAnswer::Connect, true},
        {"no carrier", QByteArray("NO CARRIER\r\n"), DialAnswer::Failure, true},
        {"busy", QByteArray("\r\nBUSY\r\n"), DialAnswer::Failure, true},
        {"no answer", QByteArray("NO ANSWER\r"), DialAnswer::Failure, true},
        {"no dial tone", QByteArray("NO DIALTONE\n"), DialAnswer::Failure, true},
        {"error behind the echo", QByteArray("ATDT123\rERROR\r\n"), DialAnswer::Failure, true},
        {"the first word counts", QByteArray("CONNECT 9600\r\nNO CARRIER\r\n"), DialAnswer::Connect, true},
        {"a failure before a connect", QByteArray("BUSY\r\nCONNECT\r\n"), DialAnswer::Failure, true},
        {"lower case is no result", QByteArray("connect\r\n"), DialAnswer::Pending, false},
        {"other lines before the result", QByteArray("OK\r\nRING\r\nCONNECT\r\n"), DialAnswer::Connect, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DialAnswerOf(c.arrived), c.answer) << c.name;
        EXPECT_EQ(DialAnswerEnded(c.arrived), c.ended) << c.name;
    }
}
