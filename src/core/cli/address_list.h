#pragma once

#include <QList>
#include <QString>

// Meters on one bus answer to the addresses 1 to 31.
inline constexpr int MinMeterAddress = 1;
inline constexpr int MaxMeterAddress = 31;

// "1-5,7,12": the addresses in the order given, each once. Raises
// UsageError naming the piece that is not an address or a range of them.
QList<int> ParseAddressList(const QString& text);

// One address, 1 to 31; raises UsageError otherwise.
int ParseAddress(const QString& text);
