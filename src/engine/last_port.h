#pragma once

#include <QStringList>

// The port of the last connection the meter answered, kept in the user's
// settings so the next start chooses it again. An empty path forgets it,
// and the connections below with it.
QString LastConnectedPort();
void RememberConnectedPort(const QString& path);

// The tcp:// and modem-id: lines a meter answered on, the last first (at
// most RememberedConnectionsKept): the system lists serial ports by itself,
// a connection or a modem that calls in only the program can remember for
// the port box.
inline constexpr int RememberedConnectionsKept = 10;
QStringList RememberedConnections();
