#include "last_port.h"

#include "link/line_address.h"
#include "program_settings.h"

namespace {

// A line the system does not list by itself: a connection or a modem that
// calls in, which only the program can remember.
bool IsRememberedLine(const QString& line)
{
    return ParseLineAddress(line).kind != LineAddress::Kind::SerialPort;
}

const QString kKey = QStringLiteral("link/lastPort");
const QString kConnectionsKey = QStringLiteral("link/connections");

} // namespace

QString LastConnectedPort()
{
    return ProgramSettings().value(kKey).toString();
}

void RememberConnectedPort(const QString& path)
{
    QSettings settings = ProgramSettings();
    if (path.isEmpty()) {
        settings.remove(kKey);
        settings.remove(kConnectionsKey);
    } else {
        settings.setValue(kKey, path);
        if (IsRememberedLine(path)) {
            QStringList kept = settings.value(kConnectionsKey).toStringList();
            kept.removeAll(path);
            kept.prepend(path);
            settings.setValue(kConnectionsKey, kept.mid(0, RememberedConnectionsKept));
        }
    }
    settings.sync();
}

QStringList RememberedConnections()
{
    QStringList kept;
    // Only what still reads as a connection: the file is the user's to edit.
    for (const QString& line : ProgramSettings().value(kConnectionsKey).toStringList())
        if (IsRememberedLine(line) && !kept.contains(line))
            kept.append(line);
    return kept.mid(0, RememberedConnectionsKept);
}
