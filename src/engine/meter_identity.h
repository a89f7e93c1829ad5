#pragma once

#include "protocol/silence_diagnosis.h"

#include <QString>

#include <optional>

class MeterLine;
class MeterLink;

// Who the meter at an address is, as its connect finds it: its serial
// number, its pipe's diameter and whether it keeps an archive. A meter that
// gives no serial number shows the texts of no meter, never another's.
struct MeterIdentity {
    // The serial number's field as the meter answered it; empty when it gave no number.
    QString serialAnswer;
    QString serialText = QStringLiteral("0000"); // the serial number box
    QString diameterText = QStringLiteral(" ");  // the diameter box
    // What the archive's state says: "QLM с архивом", "QLM без архива", or
    // empty when there is nothing to say (no meter, or another state).
    QString archiveText;
    // What the line carried while the serial number went unanswered.
    LineHeard heard = LineHeard::Nothing;

    bool Identified() const { return !serialAnswer.isEmpty(); }
    // "QLM не соединился" and what the line saw, for a meter that gave no serial number.
    QString SilenceText() const { return SilentMeterText(heard); }
};

// A serial number or diameter: rounded half away from zero, no decimals,
// right-aligned in 5 characters and never cut.
QString WholeNumberText(double value);

// The archive state "QLM без архива" (no answer) or "QLM с архивом" (0).
inline const QString NoArchiveText = QStringLiteral("QLM без архива");
inline const QString WithArchiveText = QStringLiteral("QLM с архивом");

// The steps of an identification, each one request to the meter numbered
// `meter`: its serial number's field when it is a number, with the number's
// text; its diameter's text when it gives a number; and what its archive's
// state says (NoArchiveText unanswered, WithArchiveText for 0, else empty).
struct SerialAnswer {
    QString field;
    QString text;
};
std::optional<SerialAnswer> AskSerialNumber(MeterLine& line, MeterLink& link, int meter, int waitTicks);
std::optional<QString> AskDiameter(MeterLine& line, MeterLink& link, int meter, int waitTicks);
QString AskArchiveState(MeterLine& line, MeterLink& link, int meter, int waitTicks);

// The two identifications: a connect's, and an address change's on the
// open line, which asks the diameter again after an answered archive state.
enum class IdentifyForm { Connect, AddressChange };
