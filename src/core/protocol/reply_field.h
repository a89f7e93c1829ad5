#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// What the caller needs of a field besides its shape.
enum class FieldNeed {
    Any,          // its presence only (the archive positioning, the current readings)
    Number,       // a number of the strict form (serial number, diameter, archive state)
    Volume,       // the same form within the range of a float (accumulated volume)
    HoursMinutes, // hours, ":" and two minute digits, both whole numbers (operating time)
};

// Where the answer stands in a reply: the 1-based position of the meter's
// own number among the bytes, and the 8 bytes after it as text, byte for
// byte (Latin-1).
struct ReplyFieldMatch {
    int pos = 0;
    QString text;
};

// A byte that never stands in a field: C0 controls (CR and LF included),
// DEL and the C1 controls of Latin-1.
bool IsControlByte(char byte);

// The answer among the bytes that arrived for one request, and only those:
// the first byte equal to the low 8 bits of `meterNumber` that is followed
// by 8 bytes, all arrived and none a control byte, which give what `need`
// asks for. Nothing found means the meter has not answered. Since every
// address from 1 to 31 is itself a control byte, the CR or LF of a modem's
// line is never taken for an address when a whole field does not follow,
// and a short reply is never completed by what comes after it.
std::optional<ReplyFieldMatch> FindReplyField(QByteArrayView arrived, int meterNumber,
                                              FieldNeed need = FieldNeed::Any);

// Whether a field's text gives what `need` asks for.
bool FieldMeets(QStringView field, FieldNeed need);
