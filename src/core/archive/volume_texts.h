#pragma once

#include <QString>

// Texts of the numbers in the statistics table, with "." whatever the locale.

// How many times the previous volume divides by 10 before it is 10 or less:
// the larger the meter's total, the fewer decimals its record volumes get.
// 10 gives 0, 10.5 gives 1, 100 gives 1, 10^8 gives 7, 1.5 x 10^8 gives 8.
int VolumeDigits(float previousVolume);

// A volume as "%*.*f" with width 8 and 7 - digits decimals, rounded, never
// cut; 2 decimals once digits passes 7.
QString FormatVolume(double value, int digits);

// The volume sum of the totals row: width 8, 3 decimals.
QString FormatVolumeSum(float volumeSum);

// Minutes as hours "." two-digit minutes: 75 gives "1.15", 5 gives "0.05".
// A negative period keeps its size behind a minus sign: -75 gives "-1.15".
QString FormatTimeDelta(int minutes);
