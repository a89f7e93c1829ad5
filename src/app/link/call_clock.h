#pragma once

class TForm1;

// The setting that holds how many minutes a modem call may stay idle (no
// flow) before it is hung up, as Disconnect hangs up: 5 when unset, a
// fraction allowed; 0 or less keeps an idle call up. Organization and
// program "qlm-stat".
inline constexpr char IdleHangUpKey[] = "link/idleHangUpMinutes";
inline constexpr double DefaultIdleHangUpMinutes = 5;
double IdleHangUpMinutes();

// While a modem call is up, e1_DATA's tool tip tells how long it has lasted
// ("звонок 02:35"), and a call that no flow has used for the setting's
// minutes is hung up: calls are billed.
void AttachCallClock(TForm1& form);
