/*
 * Sorts each parsed piece into bytes for the meter, a modem answer or a dial; connected_ and
 * dialling_ carry the state from Handle to Connect.
 */
#include "gsm_modem.h"

namespace {
const QByteArray kOk("OK\r\n");
}

GsmModem::Action GsmModem::Handle(const RequestParser::Piece& piece)
{
    Action action;
    if (connected_) {
        if (piece.kind == RequestParser::Kind::Escape) {
            connected_ = false;
            action.reply = kOk;
        } else {
            action.toMeter = true;
        }
        return action;
    }
    if (piece.kind != RequestParser::Kind::AtCommand)
        return action; // no carrier: nothing reaches the meter
    if (echo_)
        action.reply = piece.bytes;
    if (piece.bytes.startsWith("ATD")) {
        dialling_ = true;
        action.dial = true;
        return action;
    }
    if (piece.bytes.startsWith("ATH"))
        dialling_ = false;
    action.reply += kOk;
    return action;
}

QByteArray GsmModem::Connect()
{
    // ATH or HangUp clears the pending dial, so a later Connect returns nothing and the modem
    // stays in command mode.
    if (!dialling_)
        return {};
    dialling_ = false;
    connected_ = dialAnswer_.startsWith("CONNECT");
    return dialAnswer_ + "\r\n";
}
