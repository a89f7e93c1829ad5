#pragma once

#include <QString>

// What the link to the meter is doing.
enum class LinkState {
    Closed,      // the port is closed
    Opening,     // the port opens and the line settles
    Dialling,    // the modem dials and its answer is awaited
    Identifying, // the meter at the address is asked who it is
    Ready,       // the line is open and nothing is under way on the link
    HangingUp,   // the modem's call ends and the port closes
};

// What the last connect came to for the meters behind the link.
enum class LinkReach {
    Unknown,           // no connect since the port opened
    MeterAnswered,     // the meter at the address gave its serial number
    MeterSilent,       // it gave none: "QLM не соединился"
    ModemNotConnected, // the modem's dial failed: "модем не соединился"
    CallLost,          // the modem's call ended under the program: "связь прервана"
};

// What the window's link status says of it: "QLM соединился", "QLM не
// соединился", "модем не соединился", "связь прервана"; empty while nothing
// is known.
QString LinkReachText(LinkReach reach);
