#pragma once

#include "protocol/reply_field.h"

#include <QByteArray>

// How far the meter's reply has come, judged on the bytes that arrived since
// the request went out. The meter answers with its own number (the low 8 bits
// of the address, as FindReplyField looks for it), 8 field bytes and CR LF.
struct ReplyProgress {
    bool complete = false; // the answer FindReplyField takes is in
    bool ended = false;    // and the CR LF right after its field too
};

ReplyProgress ReplyProgressOf(const QByteArray& arrived, int meterNumber, FieldNeed need = FieldNeed::Any);

// What the modem answered to the dial so far: the first of its result words
// anywhere in what arrived, so an echo of the dial command before it (or
// anything else on its line) does not matter.
enum class DialAnswer {
    Pending,   // no result word yet
    Connect,   // "CONNECT"
    Failure,   // "NO CARRIER", "BUSY", "NO ANSWER", "NO DIALTONE", "ERROR"
};

DialAnswer DialAnswerOf(const QByteArray& arrived);
// True once a result word has come and the line it stands in has ended (a
// CR or LF after it): the modem has said what it says to the dial.
bool DialAnswerEnded(const QByteArray& arrived);
