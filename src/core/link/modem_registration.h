#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QRegularExpression>
#include <QString>

// What a modem that calls the listener says first: its registration packet
// (its IMEI or a text it was set up with), up to a line end or at most
// kMaxBytes. Without a pattern the identifier is the packet's text, blanks
// around it aside; with one it is the pattern's first capture group, or its
// whole match when it has none. Fed the bytes as they arrive; a packet
// without a line end ends when the peer pauses (Quiet).
class ModemRegistration {
public:
    enum class State { Pending, Registered, Refused };
    static constexpr int kMaxBytes = 64;

    // `pattern` invalid or empty: no pattern.
    explicit ModemRegistration(QRegularExpression pattern = {});

    // Takes what arrived; once registered or refused, further bytes are
    // left to the caller (Rest gives what came after the packet).
    State Feed(QByteArrayView bytes);
    // The peer sent nothing more for a while: what arrived is the packet.
    State Quiet();

    State Current() const { return state_; }
    QString Id() const { return id_; }
    // The packet as it was sent, line end included: the heartbeat a modem
    // that repeats its registration sends.
    QByteArray Packet() const { return packet_; }
    // What arrived after the packet: the meter's bytes, or heartbeats.
    QByteArray Rest() const { return rest_; }
    // Why the registration was refused, for the log.
    QString Refusal() const { return refusal_; }

private:
    State Conclude(qsizetype contentEnd, qsizetype packetEnd);
    State Refuse(const QString& why);

    QRegularExpression pattern_;
    QByteArray arrived_;
    QByteArray packet_;
    QByteArray rest_;
    QString id_;
    QString refusal_;
    State state_ = State::Pending;
};

// A peer's identifier or bytes as a log line shows them: printable ASCII as
// it is, anything else as \xHH.
QString PrintableBytes(QByteArrayView bytes);
