#pragma once

#include <QByteArray>

// How far the meter's reply has come, judged on the bytes that arrived since
// the request went out. The meter answers with its own number (the low 8 bits
// of the address, as FindReplyField looks for it), 8 field bytes and CR LF.
struct ReplyProgress {
    bool complete = false; // the first byte equal to the number and the 8 after it are in
    bool ended = false;    // and the CR LF right after the field too
};

ReplyProgress ReplyProgressOf(const QByteArray& arrived, int meterNumber);

// What the modem answered to the dial so far. Its result words stand at the
// start of a line ("\r\nCONNECT 9600\r\n", or behind the echo of the
// command), and the answer is over once that line has ended.
enum class DialAnswer {
    Pending,   // no result line yet: keep waiting
    Connect,   // "CONNECT ..."
    Failure,   // "NO CARRIER", "BUSY", "NO ANSWER", "NO DIALTONE", "ERROR"
};

DialAnswer DialAnswerOf(const QByteArray& arrived);
