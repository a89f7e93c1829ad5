#pragma once

#include <QString>

// Why a read through the engine did not reach every record it was to ask.
enum class ReadFailure {
    None,
    LinkRefused,       // the link's text cannot be dialled: the dial text's message
    PortFailed,        // the port could not be opened, or failed: the port's message
    LineLost,          // the line went in the middle of the read
    LineNoisy,         // the line never fell quiet
    Fault,             // another error on a line that stays up: its own message
    ModemNotConnected, // "модем не соединился"
    MeterSilent,       // "QLM не соединился": no serial number came
    DialCancelled,     // the dial was ended before the modem answered
    CallLost,          // "связь прервана": the modem's call ended under the read
    OtherMeter,        // "другой счётчик": the call dialled again reached another meter
};

// The fixed text of a failure ("модем не соединился", "QLM не соединился",
// the noise message); empty for one whose text is the error's own (a port
// error, a refused link) and for None.
QString ReadFailureText(ReadFailure failure);

inline const QString OtherMeterText = QStringLiteral("другой счётчик");
