#pragma once

// The link's own waits, in ticks of the program's 6 ms clock.
inline constexpr int DirectWaitTicks = 10;   // a reply on a direct line
inline constexpr int ModemWaitTicks = 150;   // a reply through a modem, GPRS or dialled
inline constexpr int DialWaitTicks = 2000;   // the modem's answer to a dial
inline constexpr int EscapeWaitTicks = 200;  // the pause between "+++" and "ATH"
