#pragma once

#include "protocol/reply_field.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// One request to the meter: the bytes written (no terminator, no length, no
// checksum), the protocol table's read count for its reply, and what its
// answer must give to count as an answer (a field that is no number where
// one is needed is asked again).
struct MeterRequest {
    QByteArray bytes;
    int replyBytes = 0;
    FieldNeed need = FieldNeed::Any;
};

// The first byte of every request: the meter number + 127, low 8 bits
// (0x80..0x9E for the addresses 1..31). The meter answers with its number
// itself, so a request's own first byte is never taken for an answer.
std::uint8_t AddressByteOf(int meterNumber);

// addressByte, 0xFA, one ASCII character.
MeterRequest ValueRequest(std::uint8_t addressByte, char argument, int replyBytes);

MeterRequest SerialNumberRequest(std::uint8_t addressByte);
MeterRequest DiameterRequest(std::uint8_t addressByte);
// addressByte, 0xF5, "0000": answered with 0 by a meter that keeps an archive.
MeterRequest ArchiveStateRequest(std::uint8_t addressByte);
// addressByte, 0xF5 and the low byte of each of the four digit codes,
// thousands first: moves the meter's archive to that hour.
MeterRequest PositionRequest(std::uint8_t addressByte, const std::array<int, 4>& indexDigits);
// "Q"/"q": accumulated volume of the positioned record, forward or reverse.
MeterRequest VolumeRequest(std::uint8_t addressByte, bool forward);
// "T"/"t": operating time of the positioned record, forward or reverse.
MeterRequest OperatingTimeRequest(std::uint8_t addressByte, bool forward);
// The current reading `index` (0, 1, 3, 4 or 6): the digit of the index.
MeterRequest ReadingRequest(std::uint8_t addressByte, int index);

// Modem commands, sent without an address byte.
// "ATDT", the number and CR: a number ParseDialText gave (dialling
// characters only, at most 12), so nothing but the number reaches the modem.
QByteArray DialCommand(const QString& number);
QByteArray EscapeCommand();  // "+++"
QByteArray HangUpCommand();  // "ATH" CR
