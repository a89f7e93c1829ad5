#pragma once

// How many times a read dials again when its modem call drops under it,
// going on from the record it was at: the user's setting link/redials, 1
// when unset or not a whole number from 0 to MaxRedials.
inline constexpr int DefaultRedials = 1;
inline constexpr int MaxRedials = 9;
int RedialSetting();
void SetRedialSetting(int redials);
