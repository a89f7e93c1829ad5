#pragma once

#include <QString>

// The most water a meter's pipe can carry in an hour, for telling a garbled
// counter from a real one: a difference between two records larger than
// this times the hours between them cannot be the meter's.
//
// The table gives the nominal (permanent) flow Q3 of the usual sizes of
// water meters (DN 15 to 1000, the size series of ISO 4064 / OIML R 49).
// A pipe runs above Q3 only in short bursts: the overload flow Q4 is
// 1.25 × Q3, and full-bore electromagnetic meters measure up to about
// 10 m/s, some three times the velocity of Q3. Four times Q3 lies above
// both for every size, and far below what a garbled leading digit adds.

// m³/h that the pipe of `diameterMm` can carry at most: four times the Q3
// of the size (the next size up for one between two). 0 for a diameter
// that is no size of a meter (0, negative, above 1000): nothing is bounded.
double PipeLimitPerHour(int diameterMm);

// The diameter in mm the meter answered, as its box shows it (" 50");
// 0 when the text holds no whole number of mm.
int DiameterMmOf(const QString& diameterText);
