#pragma once

#include "request_parser.h"

#include <QByteArray>

// A GSM modem in front of the meter. In command mode it takes AT commands;
// a dial connects it (the server sends "CONNECT 9600" after the dial delay),
// and from then on everything goes through to the meter until "+++" brings
// it back to command mode. "ATH" hangs up.
class GsmModem {
public:
    struct Action {
        bool toMeter = false;   // the piece goes through to the meter
        QByteArray reply;       // what the modem answers at once
        bool dial = false;      // the server answers CONNECT after the delay
    };

    bool Connected() const { return connected_; }
    void SetConnected(bool connected) { connected_ = connected; }
    bool Echo() const { return echo_; }
    void SetEcho(bool echo) { echo_ = echo; }
    bool Dialling() const { return dialling_; }

    Action Handle(const RequestParser::Piece& piece);
    // What the server answers after the dial delay: "CONNECT 9600" by
    // default, or a failure such as "NO CARRIER" or "BUSY", after which the
    // modem stays in command mode.
    void SetDialAnswer(const QByteArray& line) { dialAnswer_ = line; }
    // The dial delay has run out: the line is up, or the dial failed.
    QByteArray Connect();
    // DTR dropped (the program closed its port): back to command mode.
    void HangUp() { connected_ = dialling_ = false; }

    static QByteArray ConnectLine() { return QByteArrayLiteral("CONNECT 9600\r\n"); }

private:
    bool connected_ = false;
    bool dialling_ = false;
    bool echo_ = false;
    QByteArray dialAnswer_ = QByteArrayLiteral("CONNECT 9600");
};
