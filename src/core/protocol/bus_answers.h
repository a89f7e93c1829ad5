#pragma once

#include "protocol/reply_field.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

// One answer among the bytes a bus gave: the number the meter answered with
// (its address), its field as text, and where the field ends in the bytes.
struct BusAnswer {
    int address = 0;
    QString field;
    qsizetype end = 0; // the index just after the field's last byte
};

// Every answer of a meter numbered `first` to `last` in `heard`, in the
// order they came: a byte equal to such a number followed by 8 bytes, none
// a control byte, that give what `need` asks for. An answer's bytes are
// never part of another's. Since every address byte is a control byte, a
// field never hides one; the CR and LF after a field (13 and 10, both
// addresses) are skipped because no whole field follows them.
QList<BusAnswer> BusAnswersIn(QByteArrayView heard, int first, int last, FieldNeed need);
