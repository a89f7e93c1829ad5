#pragma once

#include <QString>

// The port of the last connection the meter answered, kept in the user's
// settings so the next start chooses it again. An empty path forgets it.
QString LastConnectedPort();
void RememberConnectedPort(const QString& path);
